/*
 * Builds the main window and starts the program. The constructor creates controls, menus and
 * timers, connects their signals, then makes the device session with its event adapter and runs
 * the start-up sequence. Each picture button comes from the kPictureButtons table, which ties a
 * member pointer to a place and a glyph. Every handler wired through ConnectHandlers runs inside
 * Guarded, so a std::exception escaping it ends in an error box and never reaches the Qt event
 * loop. closeEvent runs FormClose unless the window is already ending, and the destructor releases
 * the session before the remaining members go.
 */
#include "app/Unit1.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <stdexcept>

#include "app/Glyphs.h"
#include "app/ImageControl.h"
#include "dialogs/AboutDlg.h"
#include "platform/Paths.h"
#include "app/WindowSessionEvents.h"
#include "render/LiveFrame.h"

namespace vexa {

// The picture buttons of the window, each with its place and its design glyph.
struct PictureButtonDesign {
  // The TForm1 field that receives the created button; CreateControls assigns through this
  // pointer.
  QPushButton* TForm1::*member;
  const char* name;
  // Client-area pixels; PictureButton makes the icon 8 pixels smaller than the button in each
  // direction.
  int left, top, width, height;
  const char* glyph;
};

// Buttons are created in this order; the table's order is unrelated to the order of Control used
// by SetControlEnabled.
static const PictureButtonDesign kPictureButtons[] = {
    {&TForm1::ConnectBtn, "ConnectBtn", 96, 8, 57, 57, "Connect.bmp"},
    {&TForm1::DownloadBtn, "DownloadBtn", 160, 8, 57, 57, "Glyph_Download.bmp"},
    {&TForm1::UploadBtn, "UploadBtn", 224, 8, 57, 57, "Glyph_Upload.bmp"},
    {&TForm1::SaveBtn, "SaveBtn", 288, 8, 57, 57, "Glyph_Save.bmp"},
    {&TForm1::SaveAllBtn, "SaveAllBtn", 352, 8, 57, 57, "Glyph_SaveAll.bmp"},
    {&TForm1::DelBtn, "DelBtn", 416, 8, 57, 57, "Glyph_Delete.bmp"},
    {&TForm1::DelAllBtn, "DelAllBtn", 480, 8, 57, 57, "Glyph_DeleteAll.bmp"},
    {&TForm1::CameraBtn, "CameraBtn", 544, 8, 57, 57, "Camera-On.bmp"},
    {&TForm1::SnapShotBtn, "SnapShotBtn", 608, 8, 57, 57, "Glyph_SnapShot.bmp"},
    {&TForm1::LockBtn, "LockBtn", 592, 96, 57, 41, "Glyph_Lock.bmp"},
    {&TForm1::ZoomOutBtn, "ZoomOutBtn", 552, 144, 57, 41, "Glyph_ZoomOut.bmp"},
    {&TForm1::ZoomInBtn, "ZoomInBtn", 632, 144, 57, 41, "Glyph_ZoomIn.bmp"},
    {&TForm1::UpBtn, "UpBtn", 584, 192, 73, 33, "Glyph_Up.bmp"},
    {&TForm1::LeftBtn, "LeftBtn", 544, 216, 33, 73, "Glyph_Left.bmp"},
    {&TForm1::CentralBtn, "CentralBtn", 600, 232, 41, 41, "Glyph_Central.bmp"},
    {&TForm1::RightBtn, "RightBtn", 664, 216, 33, 73, "Glyph_Right.bmp"},
    {&TForm1::DownBtn, "DownBtn", 584, 280, 73, 33, "Glyph_Down.bmp"},
    {&TForm1::ExitBtn, "ExitBtn", 592, 352, 57, 57, "Glyph_Exit.bmp"},
};

namespace {

// A default font with the given point size, made bold; both check boxes use it at 10 points.
QFont BoldFont(int points) {
  QFont font;
  font.setPointSize(points);
  font.setBold(true);
  return font;
}

} // namespace

TForm1::TForm1(Dialogs& dialogs, std::function<void()> endApplication, std::string userSettingsFile)
    : dialogs_(dialogs), endApplication_(std::move(endApplication)) {
  // Stored before FormCreate runs, so the start-up sequence already sees the settings file.
  state_.config.userSettingsFile = std::move(userSettingsFile);
  setObjectName("Form1");
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  CreateControls();
  CreateMenus();
  CreateTimers();
  // ConnectHandlers must come after the three Create steps: it connects signals of the controls,
  // actions and timers they make.
  ConnectHandlers();
  // The device session exists from the start, as the window's port does: a start-up that ends
  // early leaves it unconnected.
  sessionEvents_ = std::make_unique<WindowSessionEvents>(*this);
  // sessionEvents_ is declared before session_, so it is destroyed after the session that refers
  // to it.
  session_ = std::make_unique<MicroscopeSession>(*sessionEvents_);
  // Guarded catches a std::exception from start-up and shows it, so the constructor still returns
  // a complete window.
  Guarded([this] { FormCreate(); });
}

// Hand-overs stop first; the session then stops and joins its threads before the window's
// objects go.
TForm1::~TForm1() {
  window_.BeginClose();
  // snapshotSequence_ and snapshotHandOver_ are declared after session_ and would otherwise be
  // destroyed before it; resetting here ends the session first.
  session_.reset();
}

void TForm1::CreateControls() {
  auto* client = new QWidget(this);
  client->setObjectName("ClientArea");
  // The client area has a fixed size of 706 x 414, and every control below is placed in its
  // coordinates.
  client->setFixedSize(kClientWidth, kClientHeight);
  client->setAutoFillBackground(true);
  QPalette palette = client->palette();
  // Gray window text, inherited by the child labels and check boxes.
  palette.setColor(QPalette::WindowText, Qt::gray);
  client->setPalette(palette);
  QFont courier("Courier New");
  // The TypeWriter hint lets Qt pick another monospace font when Courier New is not installed.
  courier.setStyleHint(QFont::TypeWriter);
  courier.setPointSize(8);
  client->setFont(courier);
  setCentralWidget(client);

  Image1 = new QLabel(client);
  Image1->setObjectName("Image1");
  Image1->setGeometry(8, 16, 75, 50);
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);


  ProgressBar1 = new QProgressBar(client);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setGeometry(8, 72, 169, 16);
  // SetProgress values are percentages, so the range is 0 to 100.
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);

  // Pointers to the three label fields let one loop create them at x = 288, 352 and 432, all at y
  // = 80 and hidden.
  QLabel** labels[] = {&Label1, &Label2, &Label3};
  const int labelLefts[] = {288, 352, 432};
  for (int i = 0; i < 3; ++i) {
    *labels[i] = new QLabel(client);
    (*labels[i])->setObjectName(QString("Label%1").arg(i + 1));
    (*labels[i])->setGeometry(labelLefts[i], 80, 42, 14);
    (*labels[i])->hide();
  }

  ListView1 = new QTreeWidget(client);
  ListView1->setObjectName("ListView1");
  ListView1->setGeometry(10, 96, 167, 305);
  ListView1->setColumnCount(3);
  ListView1->setHeaderLabels({"Name", "Size", "Zoom"});
  ListView1->setColumnWidth(0, 90);
  ListView1->setColumnWidth(1, 75);
  ListView1->setColumnWidth(2, 45);
  ListView1->setRootIsDecorated(false);
  // Rows are read-only and at most one is selected, which SelectedRow relies on.
  ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
  // A right click emits customContextMenuRequested, handled at the end of ConnectHandlers, rather
  // than showing a default menu.
  ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
  QFont listFont("Courier New");
  listFont.setStyleHint(QFont::TypeWriter);
  // A pixel size, unlike the point size of the client font, keeps the rows the same height
  // whatever the screen's DPI.
  listFont.setPixelSize(11);
  ListView1->setFont(listFont);

  // Image3 and Image4 both cover the whole panel; Image4, created later, is stacked above Image3.
  // SetPreviewGeometry moves only Image3.
  Panel1 = new QFrame(client);
  Panel1->setObjectName("Panel1");
  Panel1->setGeometry(208, 112, kPanelWidth, kPanelHeight);
  Image3 = new TImage(Panel1);
  Image3->setObjectName("Image3");
  Image3->setGeometry(0, 0, kPanelWidth, kPanelHeight);
  Image4 = new TImage(Panel1);
  Image4->setObjectName("Image4");
  Image4->setGeometry(0, 0, kPanelWidth, kPanelHeight);

  CheckBox2 = new QCheckBox("Show Magnification", client);
  CheckBox2->setObjectName("CheckBox2");
  CheckBox2->setGeometry(208, 360, 305, 17);
  CheckBox2->setFont(BoldFont(10));
  CheckBox1 = new QCheckBox("Show Ruler", client);
  CheckBox1->setObjectName("CheckBox1");
  CheckBox1->setGeometry(208, 384, 305, 25);
  CheckBox1->setFont(BoldFont(10));

  // Must follow setCentralWidget, because PictureButton parents each button to centralWidget().
  for (const PictureButtonDesign& design : kPictureButtons) this->*design.member = PictureButton(design);
  ExitBtn->setToolTip("Exit");
}

QPushButton* TForm1::PictureButton(const PictureButtonDesign& design) {
  auto* button = new QPushButton(centralWidget());
  button->setObjectName(design.name);
  button->setGeometry(design.left, design.top, design.width, design.height);
  // NoFocus keeps a click from taking keyboard focus away from the list.
  button->setFocusPolicy(Qt::NoFocus);
  // Glyphs are read from the Qt resource folder :/glyphs/.
  button->setIcon(LoadGlyph(std::string(":/glyphs/") + design.glyph));
  // For example, a 57 x 57 button gets a 49 x 49 icon, and LeftBtn (33 x 73) gets 25 x 65.
  button->setIconSize(QSize(design.width - 8, design.height - 8));
  return button;
}

void TForm1::CreateMenus() {
  QMenuBar* bar = menuBar();
  F1 = bar->addMenu("&File");
  F1->setObjectName("F1");
  Exit1 = F1->addAction("E&xit");
  Exit1->setObjectName("Exit1");

  Image2 = bar->addMenu("Image");
  Image2->setObjectName("Image2");
  N320X2401 = Image2->addAction("320 X 240");
  N640X4801 = Image2->addAction("640 X 480");
  // Hiding the menu's action removes the whole Image menu from the bar.
  Image2->menuAction()->setVisible(false);

  Language1 = bar->addMenu("Language");
  Language1->setObjectName("Language1");
  EnglishMenu = Language1->addAction("English");
  ChineseMenu = Language1->addAction(QString::fromUtf8("繁體中文"));
  JapanMenu = Language1->addAction(QString::fromUtf8("日本語"));
  SimpleChineseMenu = Language1->addAction(QString::fromUtf8("简体中文"));
  Turkish1 = Language1->addAction("Turkish");
  Russian1 = Language1->addAction("Russian");

  Help1 = bar->addMenu("&Help");
  Help1->setObjectName("Help1");
  About1 = Help1->addAction("&About");

  // Opened only by the list's context-menu handler in ConnectHandlers, and only while
  // listPopupEnabled_ is set.
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  Save1 = PopupMenu1->addAction("Save");
  Delete1 = PopupMenu1->addAction("Delete");
}

void TForm1::CreateTimers() {
  // Timers are created stopped; nothing here starts them. Intervals: Timer1 20 ms, Timer2 1 s,
  // Timer3 500 ms.
  auto makeTimer = [this](const char* name, int interval) {
    auto* timer = new QTimer(this);
    timer->setObjectName(name);
    timer->setInterval(interval);
    return timer;
  };
  Timer1 = makeTimer("Timer1", 20);
  Timer2 = makeTimer("Timer2", 1000);
  Timer3 = makeTimer("Timer3", 500);
}

void TForm1::ConnectHandlers() {
  // The lambda takes no arguments, so Qt drops the signal's own arguments (the clicked item and
  // column, the checked flag) and the handler reads the widgets instead.
  auto on = [this](auto* sender, auto signal, void (TForm1::*handler)()) {
    connect(sender, signal, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
  };
  on(Exit1, &QAction::triggered, &TForm1::Exit1Click);
  on(ExitBtn, &QPushButton::clicked, &TForm1::ExitBtnClick);
  on(Timer1, &QTimer::timeout, &TForm1::Timer1Timer);
  on(Timer2, &QTimer::timeout, &TForm1::Timer2Timer);
  on(Timer3, &QTimer::timeout, &TForm1::Timer3Timer);
  on(EnglishMenu, &QAction::triggered, &TForm1::EnglishMenuClick);
  on(ChineseMenu, &QAction::triggered, &TForm1::ChineseMenuClick);
  on(JapanMenu, &QAction::triggered, &TForm1::JapanMenuClick);
  on(SimpleChineseMenu, &QAction::triggered, &TForm1::SimpleChineseMenuClick);
  on(Turkish1, &QAction::triggered, &TForm1::Turkish1Click);
  on(Russian1, &QAction::triggered, &TForm1::Russian1Click);
  on(About1, &QAction::triggered, &TForm1::About1Click);
  on(ConnectBtn, &QPushButton::clicked, &TForm1::ConnectBtnClick);
  on(UpBtn, &QPushButton::clicked, &TForm1::UpBtnClick);
  on(LeftBtn, &QPushButton::clicked, &TForm1::LeftBtnClick);
  on(CentralBtn, &QPushButton::clicked, &TForm1::CentralBtnClick);
  on(RightBtn, &QPushButton::clicked, &TForm1::RightBtnClick);
  on(DownBtn, &QPushButton::clicked, &TForm1::DownBtnClick);
  on(ZoomOutBtn, &QPushButton::clicked, &TForm1::ZoomOutBtnClick);
  on(LockBtn, &QPushButton::clicked, &TForm1::LockBtnClick);
  on(ZoomInBtn, &QPushButton::clicked, &TForm1::ZoomInBtnClick);
  on(ListView1, &QTreeWidget::itemClicked, &TForm1::ListView1Click);
  on(CheckBox1, &QCheckBox::clicked, &TForm1::CheckBox1Click);
  on(CheckBox2, &QCheckBox::clicked, &TForm1::CheckBox2Click);
  on(SaveBtn, &QPushButton::clicked, &TForm1::SaveBtnClick);
  on(SaveAllBtn, &QPushButton::clicked, &TForm1::SaveAllBtnClick);
  on(DelBtn, &QPushButton::clicked, &TForm1::DelBtnClick);
  on(Delete1, &QAction::triggered, &TForm1::Delete1Click);
  on(DelAllBtn, &QPushButton::clicked, &TForm1::DelAllBtnClick);
  on(DownloadBtn, &QPushButton::clicked, &TForm1::DownloadBtnClick);
  on(UploadBtn, &QPushButton::clicked, &TForm1::UploadBtnClick);
  on(CameraBtn, &QPushButton::clicked, &TForm1::CameraBtnClick);
  on(SnapShotBtn, &QPushButton::clicked, &TForm1::SnapShotBtnClick);
  // This handler is not wrapped in Guarded. The position arrives in viewport coordinates, so it is
  // mapped from the viewport, not from the list itself.
  connect(ListView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (listPopupEnabled_) PopupMenu1->popup(ListView1->viewport()->mapToGlobal(at));
  });
}

// Only std::exception is caught; any other exception type still propagates to the caller.
void TForm1::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ShowStandardError(error.what());
  }
}

void TForm1::ShowStandardError(const std::string& text) {
  // Title "vexa", the error text, an error icon and a single OK button.
  dialogs_.MessageBox({"vexa", text, BoxIcon::Error, BoxButtons::Ok, false});
}


void TForm1::SetControlEnabled(Control control, bool enabled) {
  // The cast Control value indexes this list directly, so its order must match Control's
  // enumerators; ListView1 is the last of 18 entries.
  QWidget* widgets[] = {ConnectBtn, DownloadBtn, UploadBtn, SaveBtn,    SaveAllBtn, DelBtn,
                        DelAllBtn,  CameraBtn,   UpBtn,     LeftBtn,    CentralBtn, RightBtn,
                        DownBtn,    ZoomOutBtn,  LockBtn,   ZoomInBtn,  SnapShotBtn, ListView1};
  widgets[static_cast<int>(control)]->setEnabled(enabled);
}

int TForm1::SelectedRow() const {
  QTreeWidgetItem* item = ListView1->currentItem();
  // A current item can exist without being selected; that case also yields -1.
  return item && item->isSelected() ? ListView1->indexOfTopLevelItem(item) : -1;
}

void TForm1::ShowStretchedInPreview(const TBitmap& source) {
  TBitmap& preview = state_.rendering.previewPicture;
  // The source is scaled to fill the whole preview bitmap, whatever its own size, and the result
  // is then handed to Image3.
  preview.Canvas().StretchDraw({0, 0, preview.Width(), preview.Height()}, source);
  PreviewChanged();
}

void TForm1::SetListPopupEnabled(bool enabled) { listPopupEnabled_ = enabled; }

// Image3 only shows the picture it is given, so this must be called after every change to
// previewPicture.
void TForm1::PreviewChanged() { Image3->SetPicture(state_.rendering.previewPicture.Image()); }

void TForm1::SetPreviewGeometry(const ImageGeometry& geometry) {
  Image3->setGeometry(geometry.left, geometry.top, geometry.width, geometry.height);
  Image3->SetStretch(geometry.stretch);
}

std::string TForm1::MessageText(int number) const { return Msg(number).toStdString(); }

QString TForm1::Msg(int number) const {
  // The text depends on the language chosen at the time of the call, so switching the language
  // changes later results.
  return state_.config.messages.DisplayText(state_.config.language.Get(), number);
}

void TForm1::closeEvent(QCloseEvent* event) {
  // ending_ skips FormClose; the event is accepted in every case, so a failing FormClose still
  // lets the window close.
  if (!ending_) Guarded([this] { FormClose(); });
  event->accept();
}

} // namespace vexa
