#pragma once
// TForm1: the main window. Its creation runs the start-up sequence; its handlers are thin and
// delegate to the subsystem objects.
#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ProgramState.h"
#include "dialogs/AboutDlg.h"
#include "library/FillCache.h"
#include "app/SnapshotSequence.h"
#include "app/ButtonSets.h"
#include "app/DeviceView.h"
#include "app/SnapshotHandOver.h"
#include "platform/Dialogs.h"
#include "platform/WindowThread.h"
#include "protocol/MicroscopeSession.h"
#include "render/Preview.h"

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace vexa {

class TImage;
class TAboutDlg;
class MicroscopeSession;
class WindowSessionEvents;
struct LiveFrameLinks;
struct PictureButtonDesign;
struct DamagedFile;

class TForm1 : public QMainWindow,
               public ButtonPanel,
               public PreviewView,
               public FillCacheView,
               public SnapshotSequence::Actions,
               public DeviceView {
  Q_OBJECT
public:
  static constexpr int kClientWidth = 706;
  static constexpr int kClientHeight = 414;

  // Runs the start-up sequence in the process's working directory. endApplication tells the
  // application to end (the program quits its message loop; tests record it). userSettingsFile:
  // the user's settings read over System.ini (UserSettings.h), or empty.
  TForm1(Dialogs& dialogs, std::function<void()> endApplication, std::string userSettingsFile = {});
  ~TForm1() override;

  // System.ini was missing: the program ends without showing the window.
  bool StartupFailed() const { return startupFailed_; }
  ProgramState& State() { return state_; }
  // The device session under the window.
  MicroscopeSession& Session() { return *session_; }

  // Handlers of this window.
  void Exit1Click();
  void ExitBtnClick();
  void Timer1Timer();
  void Timer2Timer();
  void Timer3Timer();
  void EnglishMenuClick();
  void ChineseMenuClick();
  void JapanMenuClick();
  void SimpleChineseMenuClick();
  void Turkish1Click();
  void Russian1Click();
  void About1Click();
  void ConnectBtnClick();
  void UpBtnClick();
  void LeftBtnClick();
  void CentralBtnClick();
  void RightBtnClick();
  void DownBtnClick();
  void ZoomOutBtnClick();
  void LockBtnClick();
  void ZoomInBtnClick();
  void ListView1Click();
  void CheckBox1Click();
  void CheckBox2Click();
  void SaveBtnClick();
  void SaveAllBtnClick();
  void DelBtnClick();
  void Delete1Click();
  void DelAllBtnClick();
  void DownloadBtnClick();
  void UploadBtnClick();
  // The picture file the user chooses, as the device's JPEG; nothing when cancelled or unreadable.
  std::vector<uint8_t> ChooseUploadPicture();
  void ShowSelectedPicture();
  void ShowStillPicture(const std::string& path);
  void CameraBtnClick();
  void SnapShotBtnClick();
  void SetCameraGlyph(bool streamOff);
  // First step of every Timer1 tick.
  void ShowNextFrame();

  // The connect button's picture and hint.
  void UpdateConnectButton();
  bool LiveViewOn() const { return liveViewOn_; }
  // Stretches source over the whole of PreviewPicture and shows it.
  void ShowStretchedInPreview(const TBitmap& source);
  // The selected row of ListView1, -1 when none.
  int SelectedRow() const;

  // ButtonPanel
  void SetControlEnabled(Control control, bool enabled) override;
  void SetListPopupEnabled(bool enabled) override;
  // PreviewView
  void PreviewChanged() override;
  void SetPreviewGeometry(const ImageGeometry& geometry) override;

  // What the About dialog's creation reads.
  AboutTexts AboutInputs() const;

  // DeviceView
  WindowThread& Hand() override { return window_; }
  Dialogs& Boxes() override { return dialogs_; }
  std::string MessageText(int number) const override;
  std::string CacheFolder() const override { return state_.config.cacheFolder; }
  bool Connected() const override { return connected_; }
  void SetConnected(bool connected) override;
  void DeviceLost() override;
  void ApplyButtons(ButtonSet set) override { ApplyButtonSet(*this, set); }
  void SetCameraButtonEnabled(bool enabled) override;
  void ShowPictureRows(const std::vector<PictureEntry>& entries) override;
  void RemovePictureRow(int row) override;
  void ClearPictureRows() override;
  void DownloadFinished() override { state_.shown.downloadFinished = true; }
  SnapshotHandOver& Snapshot() override { return snapshotHandOver_; }
  // A live frame from the session (the reply parser's thread): composed into the frame ring.
  bool ComposeLiveFrame(uint32_t pictureId, const uint8_t* jpeg, uint32_t length) override;

  // FillCacheView and DeviceView
  void SetProgress(int value) override;
  void ShowDownloadFinished() override;
  void ShowDownloadProblems(const std::vector<std::string>& problems) override;
  void DownloadReady() override;

  // SnapshotSequence::Actions
  void RequestSnapshot() override;
  bool SnapshotBusy() override;
  void SaveSnapshotIfRequested() override;
  void RestartLiveView() override;
  const SnapshotSequence& Snapshots() const { return snapshotSequence_; }

  // Boxes of the window thread.
  void ShowStandardError(const std::string& text);
  // Message n of the current language in a box titled as the device boxes are.
  void ShowMessageBox(int message, BoxIcon icon);

  // Controls, named as designed.
  QLabel* Image1 = nullptr;
  QPushButton *ConnectBtn = nullptr, *DownloadBtn = nullptr, *UploadBtn = nullptr,
              *SaveBtn = nullptr, *SaveAllBtn = nullptr, *DelBtn = nullptr, *DelAllBtn = nullptr,
              *CameraBtn = nullptr, *SnapShotBtn = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
  QTreeWidget* ListView1 = nullptr;
  QFrame* Panel1 = nullptr;
  TImage *Image3 = nullptr, *Image4 = nullptr;
  QCheckBox *CheckBox2 = nullptr, *CheckBox1 = nullptr;
  QPushButton *LockBtn = nullptr, *ZoomOutBtn = nullptr, *ZoomInBtn = nullptr, *UpBtn = nullptr,
              *LeftBtn = nullptr, *CentralBtn = nullptr, *RightBtn = nullptr,
              *DownBtn = nullptr, *ExitBtn = nullptr;
  QTimer *Timer1 = nullptr, *Timer2 = nullptr, *Timer3 = nullptr;
  QMenu *F1 = nullptr, *Image2 = nullptr, *Language1 = nullptr, *Help1 = nullptr,
        *PopupMenu1 = nullptr;
  QAction *Exit1 = nullptr, *N320X2401 = nullptr, *N640X4801 = nullptr, *EnglishMenu = nullptr,
          *ChineseMenu = nullptr, *JapanMenu = nullptr, *SimpleChineseMenu = nullptr,
          *Turkish1 = nullptr, *Russian1 = nullptr, *About1 = nullptr, *Save1 = nullptr,
          *Delete1 = nullptr;
  TAboutDlg* AboutDlg = nullptr;  // the hidden instance of the program entry

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void CreateControls();
  void CreateMenus();
  void CreateTimers();
  QPushButton* PictureButton(const PictureButtonDesign& design);
  void ConnectHandlers();
  // Runs a handler; an exception escaping it is shown in the standard error box.
  void Guarded(const std::function<void()>& handler);

  // The start-up sequence and its steps.
  void FormCreate();
  void ReadLanguageFiles(const std::string& folder, std::vector<DamagedFile>& damaged);
  // One line on standard error for each damaged file, and one box naming them all.
  void ReportDamagedFiles(const std::vector<DamagedFile>& damaged);
  void LoadIcon();
  void LoadLogo(const std::string& folder);
  void CreateLiveFrameComposer();
  void CreateCacheFolder();
  // The load failure box, after a line on standard error that names the missing file.
  void ShowLoadFailure(const std::string& path);

  // Shut-down.
  void FormClose();

  void SetGlyphFromFile(QPushButton* button, const char* file);

  // Connection.
  void EndConnection();

  // Camera mode.
  void SwitchLiveViewOff();
  void ResetPreviewGeometry();
  void SaveLastSnapshot(const SnapshotHandOver::ToSave& snapshot);

  // The overlay check boxes.
  void CheckBoxClick();
  void PublishOverlayChoice();

  // Remote keys.
  void PlainKeyClick(RemoteKey key);
  void PausingKeyClick(RemoteKey key);

  // Languages.
  void SwitchLanguage(int mode);
  void ChooseLanguage(int mode);
  void ApplyLanguage();
  void WriteLanguageModeBack();
  QString Msg(int number) const;

  ProgramState state_;
  WindowThread window_;
  Dialogs& dialogs_;
  std::function<void()> endApplication_;
  std::unique_ptr<LiveFrameLinks> liveFrames_;
  std::unique_ptr<WindowSessionEvents> sessionEvents_;
  std::unique_ptr<MicroscopeSession> session_;
  bool startupFailed_ = false;
  bool connected_ = false;
  bool ending_ = false;
  bool listPopupEnabled_ = false;
  bool liveViewOn_ = false;
  SnapshotSequence snapshotSequence_;
  SnapshotHandOver snapshotHandOver_;
  // Set by the parser thread when a live frame is composed; applied before the next is shown.
  std::atomic<bool> resetPreviewGeometry_{false};
};

} // namespace vexa
