// The start-up sequence that the main window's creation runs.
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "texts/BuiltInEnglish.h"
#include "app/DamagedFiles.h"
#include "app/Glyphs.h"
#include "app/MainWindow.h"
#include "measure/MeasureTexts.h"
#include "app/PicturePane.h"
#include "app/PreviewPanel.h"
#include "app/UserSettings.h"
#include "pictures/CacheFolder.h"
#include "pictures/BmpFile.h"
#include "os/Environment.h"
#include "os/Locale.h"
#include "os/Paths.h"
#include "pictures/PictureDrawing.h"
#include "texts/TextCodec.h"
#include "os/UserFolders.h"
#include "pictures/LiveFrame.h"

namespace vexa {
namespace {

// The language of a locale identifier, compared as exact text.
int LanguageOfLocaleId(const std::string& id) {
  const char* ids[] = {"0404", "0411", "0804", "041f", "0419"};
  for (int i = 0; i < 5; ++i)
    if (id == ids[i]) return i + 1;
  return English;
}

// What a language file lacks besides its numbered texts: its title and its [Measure] texts.
std::vector<std::string> OtherGaps(const MessageCatalogue& messages, int mode,
                                   const std::string& path) {
  std::vector<std::string> gaps;
  if (messages.Title(mode).empty())
    gaps.push_back(std::string(LanguageFileOf(mode).prefix) + "Title");
  for (std::string& gap : MeasureTexts::LackingIn(path)) gaps.push_back(std::move(gap));
  return gaps;
}

} // namespace

void MainWindow::ShowLoadFailure(const std::string& path) {
  std::fprintf(stderr, "vexa: cannot load %s: missing or unreadable\n", path.c_str());
  dialogs_.MessageBox({BuiltInEnglishText(EnglishNotice::LoadFailureCaption),
                       BuiltInEnglishText(EnglishNotice::LoadFailure), BoxIcon::None,
                       BoxButtons::Ok, false});
}

void MainWindow::RunStartup() {
  Configuration& config = state_.config;
  const std::string folder = CurrentDirectory();

  // The profile part of the cache folder; completed by the last step.
  config.cacheFolder = CacheProfileFolder();
  // The receive lock exists with the serial link; the ring of live frames.
  state_.rendering.frameRing = std::make_unique<FrameRing>();

  // The settings and English texts of System.ini; without that file the start-up ends here.
  const std::string systemIni = AppendName(folder, kSystemIniName);
  if (!FileReadable(systemIni)) {
    startupFailed_ = true;
    ShowLoadFailure(systemIni);
    return;
  }
  config.settings = ReadSettings(systemIni);
  // The user's own choice of language over the delivered one.
  if (!config.userSettingsFile.empty())
    if (const auto stored = StoredLanguageMode(config.userSettingsFile))
      config.settings.storedLanguageMode = stored;
  std::vector<DamagedFile> damaged;
  DamagedFile english{systemIni, config.messages.ReadLanguage(English, systemIni), true};
  english.entries = OtherGaps(config.messages, English, systemIni);
  if (!english.messages.empty() || !english.entries.empty()) damaged.push_back(english);
  config.messages.FillEnglishGapsFromBuiltIn();

  // Icon, caption, logo.
  config.settings.iconFile = AppendName(folder, "\\" + config.settings.iconFile);
  LoadIcon();
  setWindowTitle(DecodeText(config.settings.companyTitle, CodePageOfLanguage(English)));
  LoadLogo(folder);

  // The other language files, one box for each that is missing; then one box for the damaged.
  ReadLanguageFiles(folder, damaged);
  ReadMeasureTexts(folder);
  ReportDamagedFiles(damaged);

  // Live frames are composed into the ring from here on.
  CreateLiveFrameComposer();

  // The black slot 0 of the ring into the preview.
  DrawPicture(state_.rendering.previewPicture, {0, 0}, state_.rendering.frameRing->Slot(0));
  preview_->PreviewChanged();

  // Disconnected buttons; no snapshot yet.
  ApplyButtons(ButtonSet::Disconnected);
  snapshotButton_->setEnabled(false);

  // The start-up folder, the start-up picture, snapshot mode.
  config.startupFolder = folder;
  std::string error;
  ShowStartupPicture(state_.rendering.previewPicture, *preview_,
                     AppendName(folder, "\\" + config.settings.startupBmp), &error);

  // The language chosen last in the Language menu, else the system locale's.
  ChooseLanguage(
      config.settings.storedLanguageMode.value_or(LanguageOfLocaleId(SystemLanguageId())));
  ApplyLanguage();

  // The cache folder.
  CreateCacheFolder();

  // The frame timer waits for a live view or a composed frame.
  fillCacheTimer_->start();
}

// Texts a file lacks, or all of a missing file's, are taken from English.
void MainWindow::ReadLanguageFiles(const std::string& folder, std::vector<DamagedFile>& damaged) {
  MessageCatalogue& messages = state_.config.messages;
  for (int mode = TraditionalChinese; mode <= Russian; ++mode) {
    const std::string path = AppendName(folder, LanguageFileOf(mode).fileName);
    if (FileReadable(path)) {
      DamagedFile file{path, messages.ReadLanguage(mode, path), false};
      file.entries = OtherGaps(messages, mode, path);
      if (!file.messages.empty() || !file.entries.empty()) damaged.push_back(file);
    } else {
      ShowLoadFailure(path);
    }
    messages.FillGapsFromEnglish(mode);
  }
}

void MainWindow::ReportDamagedFiles(const std::vector<DamagedFile>& damaged) {
  if (damaged.empty()) return;
  for (const DamagedFile& file : damaged)
    std::fprintf(stderr, "%s\n", DamagedFileLine(file).c_str());
  dialogs_.MessageBox(
      {"vexa", DamagedFilesBoxText(damaged), BoxIcon::Warning, BoxButtons::Ok, false});
}

void MainWindow::LoadIcon() {
  QImage icon;
  if (ReadBmp(state_.config.settings.iconFile, icon))
    setWindowIcon(QIcon(QPixmap::fromImage(icon)));
}

void MainWindow::LoadLogo(const std::string& folder) {
  QImage logo;
  if (!ReadBmp(AppendName(folder, "\\" + state_.config.settings.smallLogo), logo)) return;
  // The logo holds a 74 x 43 picture: no more of the logo than that shows.
  QImage picture(74, 43, QImage::Format_RGB32);
  picture.fill(palette().color(QPalette::Window));
  QPainter(&picture).drawImage(0, 0, logo);
  logo_->resize(logo.width(), logo.height());
  logo_->setPixmap(QPixmap::fromImage(picture));
}

void MainWindow::CreateLiveFrameComposer() {
  ShownPictures& shown = state_.shown;
  liveFrames_ = std::make_unique<LiveFrameLinks>(LiveFrameLinks{
      *state_.rendering.frameRing, shown.liveFrameId, shown.showMagnification, shown.showRuler,
      UserDecimalSeparator(), [this] { resetPreviewGeometry_ = true; }});
}

// Without a profile folder nothing is made at the root of the file system.
void MainWindow::CreateCacheFolder() {
  std::string& cacheFolder = state_.config.cacheFolder;
  const bool noProfile = cacheFolder.empty();
  cacheFolder = CacheFolderUnder(cacheFolder);
  CreateCacheBaseFolder(); // the program's own cache folder; never a USERPROFILE folder
  if (!noProfile && (DirectoryExists(cacheFolder) || CreateDirectoryOneLevel(cacheFolder))) return;
  ShowStandardError(BuiltInEnglishText(EnglishNotice::CannotCreateFolder, cacheFolder));
}

} // namespace vexa
