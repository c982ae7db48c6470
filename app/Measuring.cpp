// The ways into the measuring window: the Tools menu (the selected picture, a picture file, the
// live frame on screen), the picture list's Measure item and a double click on a row.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTreeWidget>

#include "app/MainWindow.h"
#include "measure/MeasureTexts.h"
#include "measure/MeasureWindow.h"
#include "pictures/CacheFolder.h"
#include "measure/MeasurementSidecar.h"
#include "pictures/BmpFile.h"
#include "os/Locale.h"
#include "protocol/Packets.h"
#include "protocol/PictureTable.h"

namespace vexa {

// The Tools menu goes before Help, the list's Measure after its documented items.
void MainWindow::CreateMeasureMenus() {
  // The titles are English until ApplyMeasureTexts puts in the current language's texts; the
  // objectNames are what tests and tools find them by.
  toolsMenu_ = new QMenu("Tools", this);
  toolsMenu_->setObjectName("ToolsMenu");
  // helpMenu_ must already exist, since the Tools menu is inserted before Help's menu action;
  // listPopup_ must exist too, for the Measure item below.
  menuBar()->insertMenu(helpMenu_->menuAction(), toolsMenu_);
  measureSelectedAction_ = toolsMenu_->addAction("Measure the selected picture");
  measureSelectedAction_->setObjectName("MeasureSelected");
  measureFileAction_ = toolsMenu_->addAction("Measure a picture file...");
  measureFileAction_->setObjectName("MeasureFile");
  freezeAndMeasureAction_ = toolsMenu_->addAction("Freeze and measure");
  freezeAndMeasureAction_->setObjectName("FreezeAndMeasure");
  // The F9 shortcut fires even when the menu is closed and the action's state is stale, so
  // FreezeAndMeasure checks liveViewOn_ itself.
  freezeAndMeasureAction_->setShortcut(QKeySequence(Qt::Key_F9));
  listMeasureAction_ = listPopup_->addAction("Measure");
  listMeasureAction_->setObjectName("Measure1");
  UpdateMeasureActions();
}

void MainWindow::ConnectMeasureHandlers() {
  // Ties an action's triggered signal to a member handler run through Guarded, so that an
  // exception in a handler reaches the standard error box instead of escaping the Qt slot.
  auto on = [this](QAction* action, void (MainWindow::*handler)()) {
    connect(action, &QAction::triggered, this,
            [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
  };
  on(measureSelectedAction_, &MainWindow::MeasureSelectedPicture);
  on(listMeasureAction_, &MainWindow::MeasureSelectedPicture);
  on(measureFileAction_, &MainWindow::MeasurePictureFile);
  on(freezeAndMeasureAction_, &MainWindow::FreezeAndMeasure);
  // Enabled states are refreshed each time Tools opens, because the live view and the list
  // selection change without telling the menu.
  connect(toolsMenu_, &QMenu::aboutToShow, this, [this] { UpdateMeasureActions(); });
  // The double-clicked item is ignored; the handler measures whatever row is selected.
  connect(pictureList_, &QTreeWidget::itemDoubleClicked, this,
          [this] { Guarded([this] { MeasureSelectedPicture(); }); });
}

void MainWindow::ReadMeasureTexts(const std::string& folder) {
  // Modes English..Russian are 0..5, one MeasureTexts for each of the kLanguageCount slots.
  for (int mode = English; mode <= Russian; ++mode)
    measureTexts_[mode] = MeasureTexts::Read(folder, mode);
}

const MeasureTexts& MainWindow::CurrentMeasureTexts() const {
  return measureTexts_.at(state_.config.language.Get());
}

void MainWindow::ApplyMeasureTexts() {
  const MeasureTexts& texts = CurrentMeasureTexts();
  toolsMenu_->setTitle(texts(MeasureText::ToolsMenu));
  measureSelectedAction_->setText(texts(MeasureText::MeasureSelected));
  measureFileAction_->setText(texts(MeasureText::MeasureFile));
  freezeAndMeasureAction_->setText(texts(MeasureText::FreezeAndMeasure));
  listMeasureAction_->setText(texts(MeasureText::ListMeasure));
}

// Freezing needs a live view on; the selected picture, a downloaded one.
void MainWindow::UpdateMeasureActions() {
  freezeAndMeasureAction_->setEnabled(liveViewOn_);
  // Evaluating this reads the cached BMP each time, so a selected row whose cache file is
  // unreadable leaves the action disabled.
  measureSelectedAction_->setEnabled(!liveViewOn_ && SelectedPictureToMeasure().has_value());
}

std::optional<MeasuredPicture> MainWindow::SelectedPictureToMeasure() const {
  const std::optional<ListedPicture> downloaded = SelectedDownloadedPicture();
  if (!downloaded) return std::nullopt;
  const uint32_t id = downloaded->entry.pictureId;
  MeasuredPicture picture;
  // The pixels come from the cached BMP, while the digest below comes from the downloaded JPEG
  // bytes.
  picture.pictureFile = CacheFileName(state_.config.cacheFolder, PictureNumberOf(id));
  QImage cached;
  if (!ReadBmp(picture.pictureFile, cached)) return std::nullopt;
  picture.image = cached.convertToFormat(QImage::Format_RGB32);
  picture.zoomCode = ZoomCodeOf(id);
  picture.name = PictureName(id);
  picture.pictureId = id;
  const std::vector<uint8_t>& bytes = *downloaded->jpeg;
  picture.pictureDigest = PictureDigest(std::string(bytes.begin(), bytes.end()));
  return picture;
}

void MainWindow::MeasureSelectedPicture() {
  // The list's Measure item and a double click arrive whatever the Tools action's state, so the
  // live-view rule is checked again here.
  if (liveViewOn_) return;
  if (std::optional<MeasuredPicture> picture = SelectedPictureToMeasure())
    OpenMeasureWindow(std::move(*picture));
}

void MainWindow::MeasurePictureFile() {
  if (std::optional<MeasuredPicture> picture = ChoosePictureFile(dialogs_, CurrentMeasureTexts()))
    OpenMeasureWindow(std::move(*picture));
}

// The live frame the preview shows, without the magnification and ruler drawn on it (a ruler
// that would contradict a calibration), at the zoom code it came with.
void MainWindow::FreezeAndMeasure() {
  if (!liveViewOn_) return;
  const MeasureTexts& texts = CurrentMeasureTexts();
  const FrameRing& ring = *state_.rendering.frameRing;
  MeasuredPicture picture;
  // copy() gives the measuring window its own pixels, since convertToFormat can return the ring's
  // image unchanged when it is already RGB32.
  picture.image = ring.Bare(ring.DisplayPosition()).convertToFormat(QImage::Format_RGB32).copy();
  // No file, PictureId or digest is set: the frozen frame is tied to no saved picture.
  picture.zoomCode = ZoomCodeOf(state_.shown.liveFrameId);
  picture.name = texts(MeasureText::FrozenFrame).toStdString();
  OpenMeasureWindow(std::move(picture));
}

void MainWindow::OpenMeasureWindow(MeasuredPicture picture) {
  // Each call opens a new, non-modal window; as a child of the main window it is deleted with it.
  auto* window = new MeasureWindow(std::move(picture), dialogs_, CurrentMeasureTexts(),
                                   UserDecimalSeparator(), this);
  window->show();
  window->activateWindow();
}

} // namespace vexa
