// The start-up sequence that the main window's creation runs.
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <cstdio>

#include "app/Glyphs.h"
#include "app/ImageControl.h"
#include "app/WindowCommandUi.h"
#include "app/Unit1.h"
#include "library/CacheFolder.h"
#include "platform/Environment.h"
#include "platform/Locale.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "platform/UserFolders.h"
#include "protocol/CmdProcThread.h"
#include "protocol/CommandProcedures.h"
#include "protocol/DeviceBoxes.h"
#include "protocol/DataProcThread.h"
#include "protocol/HostPackets.h"
#include "render/LiveFrame.h"

namespace vexa {
namespace {

constexpr const char* kLoadFailure = "Load system parameter fail";
constexpr const char* kLoadFailureCaption = "Error Message";

// The language of a locale identifier, compared as exact text.
int LanguageOfLocaleId(const std::string& id) {
  const char* ids[] = {"0404", "0411", "0804", "041f", "0419"};
  for (int i = 0; i < 5; ++i)
    if (id == ids[i]) return i + 1;
  return English;
}

} // namespace

void TForm1::ShowLoadFailure(const std::string& path) {
  std::fprintf(stderr, "vexa: cannot load %s: missing or unreadable\n", path.c_str());
  dialogs_.MessageBox({kLoadFailureCaption, kLoadFailure, BoxIcon::None, BoxButtons::Ok, false});
}

void TForm1::FormCreate() {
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
  config.messages.ReadLanguage(English, systemIni);

  // Icon, caption, logo.
  config.settings.iconFile = AppendName(folder, "\\" + config.settings.iconFile);
  LoadIcon();
  setWindowTitle(DecodeText(config.settings.companyTitle, CodePageOfLanguage(English)));
  LoadLogo(folder);

  // The other language files, one box for each that is missing.
  ReadLanguageFiles(folder);

  // The reply parser runs; the command thread waits for its first request.
  CreateWorkers();

  // The black slot 0 of the ring into the preview.
  state_.rendering.previewPicture.Canvas().Draw(0, 0, state_.rendering.frameRing->Slot(0));
  PreviewChanged();

  // Disconnected buttons; no snapshot yet.
  ApplyButtons(ButtonSet::Disconnected);
  SnapShotBtn->setEnabled(false);

  // The start-up folder, the start-up picture, snapshot mode.
  config.startupFolder = folder;
  std::string error;
  ShowStartupPicture(state_.rendering.previewPicture, *this,
                     AppendName(folder, "\\" + config.settings.startupBmp), &error);
  config.snapshotMode = true;

  // The language chosen last in the Language menu, else the system locale's.
  ChooseLanguage(config.settings.storedLanguageMode.value_or(LanguageOfLocaleId(SystemLanguageId())));
  ApplyLanguage();

  // The cache folder.
  CreateCacheFolder();

  Timer1->start();
  Timer2->start();
  Timer3->start();
}

void TForm1::ReadLanguageFiles(const std::string& folder) {
  for (int mode = TraditionalChinese; mode <= Russian; ++mode) {
    const std::string path = AppendName(folder, LanguageFileOf(mode).fileName);
    if (FileReadable(path)) state_.config.messages.ReadLanguage(mode, path);
    else ShowLoadFailure(path);
  }
}

void TForm1::LoadIcon() {
  TBitmap icon;
  if (icon.LoadFromFile(state_.config.settings.iconFile))
    setWindowIcon(QIcon(QPixmap::fromImage(icon.Image())));
}

void TForm1::LoadLogo(const std::string& folder) {
  TBitmap logo;
  if (!logo.LoadFromFile(AppendName(folder, "\\" + state_.config.settings.smallLogo))) return;
  // Image1 holds a 74 x 43 picture: no more of the logo than that shows.
  QImage picture(74, 43, QImage::Format_RGB32);
  picture.fill(palette().color(QPalette::Window));
  QPainter(&picture).drawImage(0, 0, logo.Image());
  Image1->resize(logo.Width(), logo.Height());
  Image1->setPixmap(QPixmap::fromImage(picture));
}

void TForm1::CreateWorkers() {
  DeviceExchange& device = state_.device;
  SerialLink& serial = state_.serial;
  deviceBoxes_ = std::make_unique<DeviceBoxes>(window_, dialogs_, [this](int n) { return Msg(n); });
  commandUi_ = std::make_unique<WindowCommandUi>(*this);
  liveFrames_ = std::make_unique<LiveFrameLinks>(LiveFrameLinks{
      *state_.rendering.frameRing, device.currentPictureNumber, device.showMagnification,
      device.showRuler, UserDecimalSeparator(), [this] { resetPreviewGeometry_ = true; }});
  // The command thread exists before the parser, which wakes it.
  procedures_ = std::make_unique<CommandProcedures>(CommandLinks{
      serial.serialPort, device.state, device.commandRequest, *commandUi_, *deviceBoxes_,
      device.pictureTable, device.downloadedPictures, state_.config.cacheFolder, device.snapshot,
      [this](int ms) { return cmdProcThread_->SleepMs(ms); },
      [this](int ms) { return cmdProcThread_->WaitMs(ms); }});
  cmdProcThread_ = std::make_unique<TCmdProcThread>(
      device.commandRequest, [this](uint16_t request) { procedures_->Run(request); });
  ParserLinks links{serial.receiveBuffer, serial.receiveLock, device.state, device.pictureTable,
                    device.downloadedPictures, device.snapshotPictures,
                    [this](const uint8_t* bytes, int32_t count) {
                      return state_.serial.serialPort.Write(bytes, count);
                    },
                    [this] { deviceBoxes_->ShowError(BoxText::Fixed("Memory full")); },
                    [this](uint32_t id, const uint8_t* data, uint32_t length) {
                      return ComposeLiveFrame(*liveFrames_, id, data, length);
                    },
                    nullptr, [this] { cmdProcThread_->Wake(); }};
  dataProcThread_ = std::make_unique<TDataProcThread>(std::move(links));
  serial.serialPort.SetReceiveListener([this] { dataProcThread_->Wake(); });
  serial.serialPort.SetLossListener([this] { window_.Post([this] { DeviceLost(); }); });
}

void TForm1::CreateCacheFolder() {
  std::string& cacheFolder = state_.config.cacheFolder;
  cacheFolder = CacheFolderUnder(cacheFolder);
  CreateCacheBaseFolder();  // the XDG cache folder ~/.cache/vexa; never a USERPROFILE folder
  if (DirectoryExists(cacheFolder) || CreateDirectoryOneLevel(cacheFolder)) return;
  ShowStandardError("Cannot create" + cacheFolder + ".");
}

} // namespace vexa
