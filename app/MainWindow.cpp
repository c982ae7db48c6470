/*
 * Builds the main window and sends every user action to a handler. The constructor makes the
 * controls from a design table, then the menus and timers, then the signal connections. Each
 * connection runs its handler through Guarded, so a std::exception becomes an error box. The
 * feature objects need pointers to controls that already exist, so CreateControls must run before
 * CreateFeatures and ConnectHandlers. The session is created after its event receiver, since it is
 * built on a reference to it; start-up runs last.
 */
#include "app/MainWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <stdexcept>

#include "app/CacheFilling.h"
#include "app/Glyphs.h"
#include "app/PicturePane.h"
#include "app/PreviewPanel.h"
#include "app/WindowButtons.h"
#include "app/WindowSessionEvents.h"
#include "dialogs/AboutBox.h"
#include "os/Paths.h"
#include "pictures/PictureDrawing.h"
#include "pictures/LiveFrame.h"

namespace vexa {

// The picture buttons of the window, each with its designed name, place and glyph.
struct PictureButtonDesign {
  // A pointer to member, so one table row can fill the matching field of the window.
  QPushButton* MainWindow::*member;
  const char* name;
  // Position and size in pixels on the client area.
  int left, top, width, height;
  // Resource name under ":/glyphs/", joined in PictureButton.
  const char* glyph;
};

namespace {

QFont BoldFont(int points) {
  QFont font;
  font.setPointSize(points);
  font.setBold(true);
  return font;
}

QFont CourierFont() {
  QFont courier("Courier New");
  // The style hint lets a monospace font stand in where Courier New is missing.
  courier.setStyleHint(QFont::TypeWriter);
  return courier;
}

// The Language menu's items in language order, with their designed names and fixed captions.
struct LanguageItem {
  const char* name;
  const char* caption;
};

// The order is the language mode number: ConnectHandlers binds item mode to SwitchLanguage(mode)
// from English to Russian, so reordering changes what each item selects.
constexpr LanguageItem kLanguageItems[] = {
    {"EnglishMenu", "English"},        {"ChineseMenu", "繁體中文"}, {"JapanMenu", "日本語"},
    {"SimpleChineseMenu", "简体中文"}, {"Turkish1", "Turkish"},     {"Russian1", "Russian"},
};

} // namespace

MainWindow::MainWindow(Dialogs& dialogs, std::function<void()> endApplication,
                       std::string userSettingsFile)
    : dialogs_(dialogs), endApplication_(std::move(endApplication)) {
  // Stored before start-up and any handler, which read it when writing the language choice back.
  state_.config.userSettingsFile = std::move(userSettingsFile);
  setObjectName("Form1");
  // Without Qt::WindowMaximizeButtonHint the window has no maximise button; its client area is of
  // fixed size.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  CreateControls();
  CreateMenus();
  CreateTimers();
  // Handlers are connected after CreateMenus and CreateControls, whose actions and buttons they
  // need.
  ConnectHandlers();
  // The device session exists from the start, as the window's port does: a start-up that ends
  // early leaves it unconnected.
  sessionEvents_ = std::make_unique<WindowSessionEvents>(*this);
  // The session holds a reference to sessionEvents_, which must therefore exist first.
  session_ = std::make_unique<MicroscopeSession>(*sessionEvents_);
  // Exceptions from start-up become an error box and do not escape the constructor.
  Guarded([this] { RunStartup(); });
}

// Hand-overs stop first; the session then stops and joins its threads before the window's
// objects go.
MainWindow::~MainWindow() {
  window_.BeginClose();
  // Reset here, while every other member still exists, rather than left to the members'
  // destruction order.
  session_.reset();
}

void MainWindow::CreateControls() {
  // Fixed design geometry on the client area; every button gets its glyph from the built-in
  // resources.
  static const PictureButtonDesign kPictureButtons[] = {
      {&MainWindow::connectButton_, "ConnectBtn", 96, 8, 57, 57, "Connect.bmp"},
      {&MainWindow::downloadButton_, "DownloadBtn", 160, 8, 57, 57, "Glyph_Download.bmp"},
      {&MainWindow::uploadButton_, "UploadBtn", 224, 8, 57, 57, "Glyph_Upload.bmp"},
      {&MainWindow::saveButton_, "SaveBtn", 288, 8, 57, 57, "Glyph_Save.bmp"},
      {&MainWindow::saveAllButton_, "SaveAllBtn", 352, 8, 57, 57, "Glyph_SaveAll.bmp"},
      {&MainWindow::deleteButton_, "DelBtn", 416, 8, 57, 57, "Glyph_Delete.bmp"},
      {&MainWindow::deleteAllButton_, "DelAllBtn", 480, 8, 57, 57, "Glyph_DeleteAll.bmp"},
      {&MainWindow::cameraButton_, "CameraBtn", 544, 8, 57, 57, "Camera-On.bmp"},
      {&MainWindow::snapshotButton_, "SnapShotBtn", 608, 8, 57, 57, "Glyph_SnapShot.bmp"},
      {&MainWindow::lockButton_, "LockBtn", 592, 96, 57, 41, "Glyph_Lock.bmp"},
      {&MainWindow::zoomOutButton_, "ZoomOutBtn", 552, 144, 57, 41, "Glyph_ZoomOut.bmp"},
      {&MainWindow::zoomInButton_, "ZoomInBtn", 632, 144, 57, 41, "Glyph_ZoomIn.bmp"},
      {&MainWindow::upButton_, "UpBtn", 584, 192, 73, 33, "Glyph_Up.bmp"},
      {&MainWindow::leftButton_, "LeftBtn", 544, 216, 33, 73, "Glyph_Left.bmp"},
      {&MainWindow::centreButton_, "CentralBtn", 600, 232, 41, 41, "Glyph_Central.bmp"},
      {&MainWindow::rightButton_, "RightBtn", 664, 216, 33, 73, "Glyph_Right.bmp"},
      {&MainWindow::downButton_, "DownBtn", 584, 280, 73, 33, "Glyph_Down.bmp"},
      {&MainWindow::exitButton_, "ExitBtn", 592, 352, 57, 57, "Glyph_Exit.bmp"},
  };

  auto* client = new QWidget(this);
  client->setObjectName("ClientArea");
  // The fixed client size keeps the absolute positions below valid.
  client->setFixedSize(kClientWidth, kClientHeight);
  client->setAutoFillBackground(true);
  QPalette palette = client->palette();
  // The palette's WindowText is set to grey for the client and every child that inherits it.
  palette.setColor(QPalette::WindowText, Qt::gray);
  client->setPalette(palette);
  QFont courier = CourierFont();
  courier.setPointSize(8);
  client->setFont(courier);
  setCentralWidget(client);

  logo_ = new QLabel(client);
  logo_->setObjectName("Image1");
  logo_->setGeometry(8, 16, 75, 50);
  logo_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  progressBar_ = new QProgressBar(client);
  progressBar_->setObjectName("ProgressBar1");
  progressBar_->setGeometry(8, 72, 169, 16);
  // Progress is set as a percentage, from 0 to 100.
  progressBar_->setRange(0, 100);
  progressBar_->setValue(0);
  progressBar_->setTextVisible(false);

  // Three labels of the design that never show.
  const int labelLefts[] = {288, 352, 432};
  // Kept for their object names and places only; they are hidden at once.
  for (int i = 0; i < 3; ++i) {
    auto* label = new QLabel(client);
    label->setObjectName(QString("Label%1").arg(i + 1));
    label->setGeometry(labelLefts[i], 80, 42, 14);
    label->hide();
  }

  pictureList_ = new QTreeWidget(client);
  pictureList_->setObjectName("ListView1");
  pictureList_->setGeometry(10, 96, 167, 305);
  pictureList_->setColumnCount(3);
  // Header captions are fixed English texts; ApplyLanguage does not change them.
  pictureList_->setHeaderLabels({"Name", "Size", "Zoom"});
  pictureList_->setColumnWidth(0, 90);
  pictureList_->setColumnWidth(1, 75);
  pictureList_->setColumnWidth(2, 45);
  pictureList_->setRootIsDecorated(false);
  pictureList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  pictureList_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Needed for customContextMenuRequested, whose handler in ConnectHandlers shows listPopup_.
  pictureList_->setContextMenuPolicy(Qt::CustomContextMenu);
  QFont listFont = CourierFont();
  // A pixel size keeps rows the same height whatever the screen's DPI.
  listFont.setPixelSize(11);
  pictureList_->setFont(listFont);

  // Made before the picture buttons; both previews share the panel.
  CreatePreviews(client);

  magnificationCheck_ = new QCheckBox("Show Magnification", client);
  magnificationCheck_->setObjectName("CheckBox2");
  magnificationCheck_->setGeometry(208, 360, 305, 17);
  magnificationCheck_->setFont(BoldFont(10));
  rulerCheck_ = new QCheckBox("Show Ruler", client);
  rulerCheck_->setObjectName("CheckBox1");
  rulerCheck_->setGeometry(208, 384, 305, 25);
  rulerCheck_->setFont(BoldFont(10));

  // Each row assigns its field; CreateFeatures below relies on every button pointer being set.
  for (const PictureButtonDesign& design : kPictureButtons)
    this->*design.member = PictureButton(design);
  // A fixed tooltip: ApplyLanguage never replaces it.
  exitButton_->setToolTip("Exit");
  CreateFeatures();
}

// The feature objects over the controls just made.
void MainWindow::CreateFeatures() {
  // The widgets are listed in the order of the Control enum, from Connect to PictureList.
  buttons_ = std::make_unique<WindowButtons>(std::array<QWidget*, kControlCount>{
      connectButton_, downloadButton_, uploadButton_, saveButton_, saveAllButton_, deleteButton_,
      deleteAllButton_, cameraButton_, upButton_, leftButton_, centreButton_, rightButton_,
      downButton_, zoomOutButton_, lockButton_, zoomInButton_, snapshotButton_, pictureList_});
  preview_ = std::make_unique<PreviewPanel>(*livePreview_, state_.rendering.previewPicture);
  // connected_ is passed by reference, so the fill reads the window's current state when it ends.
  cacheFilling_ = std::make_unique<CacheFilling>(state_, *preview_, *progressBar_, *buttons_,
                                                 dialogs_, connected_);
}

// The preview panel, with the still picture over the preview picture.
void MainWindow::CreatePreviews(QWidget* client) {
  auto* panel = new QFrame(client);
  panel->setObjectName("Panel1");
  panel->setGeometry(208, 112, kPanelWidth, kPanelHeight);
  livePreview_ = new PicturePane(panel);
  livePreview_->setObjectName("Image3");
  // Both panes cover the whole panel; the still pane, created second, lies above and is hidden
  // while the live view runs.
  livePreview_->setGeometry(0, 0, kPanelWidth, kPanelHeight);
  stillPreview_ = new PicturePane(panel);
  stillPreview_->setObjectName("Image4");
  stillPreview_->setGeometry(0, 0, kPanelWidth, kPanelHeight);
}

QPushButton* MainWindow::PictureButton(const PictureButtonDesign& design) {
  auto* button = new QPushButton(centralWidget());
  button->setObjectName(design.name);
  button->setGeometry(design.left, design.top, design.width, design.height);
  button->setFocusPolicy(Qt::NoFocus);
  // LoadGlyph registers the resource first; a missing glyph gives a null icon.
  button->setIcon(LoadGlyph(std::string(":/glyphs/") + design.glyph));
  // The icon is 8 pixels smaller than the button in each direction: 57 by 57 gives 49 by 49.
  button->setIconSize(QSize(design.width - 8, design.height - 8));
  return button;
}

void MainWindow::CreateMenus() {
  // Returns the action so that naming fits into a single expression.
  auto named = [](QAction* action, const char* name) {
    action->setObjectName(name);
    return action;
  };
  QMenuBar* bar = menuBar();
  // English captions at first; ApplyLanguage replaces them from the message texts.
  fileMenu_ = bar->addMenu("&File");
  fileMenu_->setObjectName("F1");
  exitAction_ = named(fileMenu_->addAction("E&xit"), "Exit1");

  imageMenu_ = bar->addMenu("Image");
  imageMenu_->setObjectName("Image2");
  named(imageMenu_->addAction("320 X 240"), "N320X2401");
  named(imageMenu_->addAction("640 X 480"), "N640X4801");
  // The Image menu and its two sizes are created but kept out of sight.
  imageMenu_->menuAction()->setVisible(false);

  languageMenu_ = bar->addMenu("Language");
  languageMenu_->setObjectName("Language1");
  // languageActions_ is filled in kLanguageItems order, which ConnectHandlers indexes by mode.
  for (const LanguageItem& item : kLanguageItems)
    languageActions_.push_back(
        named(languageMenu_->addAction(QString::fromUtf8(item.caption)), item.name));

  helpMenu_ = bar->addMenu("&Help");
  helpMenu_->setObjectName("Help1");
  aboutAction_ = named(helpMenu_->addAction("&About"), "About1");

  listPopup_ = new QMenu(this);
  listPopup_->setObjectName("PopupMenu1");
  named(listPopup_->addAction("Save"), "Save1");
  // Kept, so that DeleteClicked can be connected to it in ConnectHandlers.
  listDeleteAction_ = named(listPopup_->addAction("Delete"), "Delete1");
  CreateMeasureMenus();
}

void MainWindow::CreateTimers() {
  auto makeTimer = [this](const char* name, int interval) {
    auto* timer = new QTimer(this);
    timer->setObjectName(name);
    timer->setInterval(interval);
    return timer;
  };
  // Intervals in milliseconds; neither timer starts here. RunFrameTimer starts the frame timer.
  frameTimer_ = makeTimer("Timer1", 20);
  fillCacheTimer_ = makeTimer("Timer2", 1000);
}

void MainWindow::ConnectHandlers() {
  struct KeyButton {
    QPushButton* MainWindow::*button;
    RemoteKey key;
  };
  // Links each remote-key button to the key it sends to PressRemoteKey.
  static const KeyButton kKeyButtons[] = {
      {&MainWindow::upButton_, RemoteKey::Up},
      {&MainWindow::leftButton_, RemoteKey::Left},
      {&MainWindow::centreButton_, RemoteKey::Centre},
      {&MainWindow::rightButton_, RemoteKey::Right},
      {&MainWindow::lockButton_, RemoteKey::Lock},
      {&MainWindow::downButton_, RemoteKey::Down},
      {&MainWindow::zoomOutButton_, RemoteKey::ZoomOut},
      {&MainWindow::zoomInButton_, RemoteKey::ZoomIn},
  };
  // Every handler connected through on runs inside Guarded.
  auto on = [this](auto* sender, auto signal, std::function<void()> handler) {
    connect(sender, signal, this, [this, handler = std::move(handler)] { Guarded(handler); });
  };
  // Turns a member function into a callable for on.
  auto run = [this](void (MainWindow::*handler)()) {
    return [this, handler] { (this->*handler)(); };
  };
  on(exitAction_, &QAction::triggered, run(&MainWindow::Exit));
  on(exitButton_, &QPushButton::clicked, run(&MainWindow::Exit));
  on(frameTimer_, &QTimer::timeout, run(&MainWindow::OnFrameTimer));
  on(fillCacheTimer_, &QTimer::timeout, run(&MainWindow::OnFillCacheTimer));
  // Relies on English through Russian being the consecutive indexes 0 to 5 of languageActions_.
  for (int mode = English; mode <= Russian; ++mode)
    on(languageActions_[mode], &QAction::triggered, [this, mode] { SwitchLanguage(mode); });
  on(aboutAction_, &QAction::triggered, run(&MainWindow::AboutClicked));
  on(connectButton_, &QPushButton::clicked, run(&MainWindow::ConnectClicked));
  for (const KeyButton& key : kKeyButtons)
    on(this->*key.button, &QPushButton::clicked,
       [this, key] { PressRemoteKey(key.key); });
  on(pictureList_, &QTreeWidget::itemClicked, run(&MainWindow::PictureRowClicked));
  on(rulerCheck_, &QCheckBox::clicked, run(&MainWindow::OverlayCheckClicked));
  on(magnificationCheck_, &QCheckBox::clicked, run(&MainWindow::OverlayCheckClicked));
  on(saveButton_, &QPushButton::clicked, run(&MainWindow::SaveClicked));
  on(saveAllButton_, &QPushButton::clicked, run(&MainWindow::SaveAllClicked));
  on(deleteButton_, &QPushButton::clicked, run(&MainWindow::DeleteClicked));
  // The pop-up's Delete and the delete button run the same handler.
  on(listDeleteAction_, &QAction::triggered, run(&MainWindow::DeleteClicked));
  on(deleteAllButton_, &QPushButton::clicked, run(&MainWindow::DeleteAllClicked));
  on(downloadButton_, &QPushButton::clicked, run(&MainWindow::DownloadClicked));
  on(uploadButton_, &QPushButton::clicked, run(&MainWindow::UploadClicked));
  on(cameraButton_, &QPushButton::clicked, run(&MainWindow::CameraClicked));
  on(snapshotButton_, &QPushButton::clicked, run(&MainWindow::SnapshotClicked));
  ConnectMeasureHandlers();
  // Not run through Guarded. The pop-up shows only while the Ready set has enabled it; the click
  // point is converted from viewport coordinates to screen coordinates.
  connect(pictureList_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (buttons_->ListPopupEnabled()) listPopup_->popup(pictureList_->viewport()->mapToGlobal(at));
  });
}

// Only std::exception is caught; anything else thrown leaves the handler.
void MainWindow::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ShowStandardError(error.what());
  }
}

void MainWindow::ShowStandardError(const std::string& text) {
  dialogs_.MessageBox({"vexa", text, BoxIcon::Error, BoxButtons::Ok, false});
}

void MainWindow::ApplyButtons(ButtonSet set) { ApplyButtonSet(*buttons_, set); }

// The same text as Msg, as a std::string for callers outside Qt.
std::string MainWindow::MessageText(int number) const { return Msg(number).toStdString(); }

QString MainWindow::Msg(int number) const {
  // Uses the language current at the moment of the call.
  return state_.config.messages.DisplayText(state_.config.language.Get(), number);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // WindowClosing is skipped once ending_ is set; the close is always accepted.
  if (!ending_) Guarded([this] { WindowClosing(); });
  event->accept();
}

} // namespace vexa
