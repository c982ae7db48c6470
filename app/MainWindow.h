#pragma once
// MainWindow: the main window. Its creation runs the start-up sequence; its handlers are thin and
// delegate to the session and to the feature objects it owns (WindowButtons, PreviewPanel,
// CacheFilling). Its widgets, menus, actions and timers are its own: each carries its designed
// name as its objectName, by which tests and tools find it.
#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ButtonSets.h"
#include "app/DeviceView.h"
#include "measure/MeasureTexts.h"
#include "texts/MessageCatalogue.h"
#include "app/ProgramState.h"
#include "app/SnapshotHandOver.h"
#include "dialogs/AboutBox.h"
#include "dialogs/Dialogs.h"
#include "app/WindowThread.h"
#include "protocol/MicroscopeSession.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace vexa {

class PicturePane;
class MicroscopeSession;
class WindowButtons;
class PreviewPanel;
class CacheFilling;
class WindowSessionEvents;
struct LiveFrameLinks;
struct PictureButtonDesign;
struct DamagedFile;
struct MeasuredPicture;

class MainWindow : public QMainWindow, public DeviceView {
  Q_OBJECT
public:
  static constexpr int kClientWidth = 706;
  static constexpr int kClientHeight = 414;

  // Runs the start-up sequence in the process's working directory. endApplication tells the
  // application to end (the program quits its message loop; tests record it). userSettingsFile:
  // the user's settings read over System.ini (UserSettings.h), or empty.
  MainWindow(Dialogs& dialogs, std::function<void()> endApplication,
             std::string userSettingsFile = {});
  ~MainWindow() override;

  // System.ini was missing: the program ends without showing the window.
  bool StartupFailed() const { return startupFailed_; }
  ProgramState& State() { return state_; }
  // The device session under the window.
  MicroscopeSession& Session() { return *session_; }
  bool LiveViewOn() const override { return liveViewOn_; }

  // File > Exit, run as the menu runs it: the way out of the ending signals.
  void TriggerExit();
  // What the About dialog's creation reads.
  AboutTexts AboutInputs() const;
  // The standard error box of the window thread.
  void ShowStandardError(const std::string& text);

  // DeviceView
  WindowThread& Hand() override { return window_; }
  Dialogs& Boxes() override { return dialogs_; }
  std::string MessageText(int number) const override;
  std::string CacheFolder() const override { return state_.config.cacheFolder; }
  bool Connected() const override { return connected_; }
  void SetConnected(bool connected) override;
  void DeviceLost() override;
  void ApplyButtons(ButtonSet set) override;
  void SetCameraButtonEnabled(bool enabled) override;
  void ShowPictureRows(const std::vector<PictureEntry>& entries) override;
  void RemovePictureRowOf(uint32_t pictureId) override;
  void ClearPictureRows() override;
  void DownloadFinished() override { state_.shown.downloadFinished = true; }
  SnapshotHandOver& Snapshot() override { return snapshotHandOver_; }
  uint32_t LiveFrameId() const override { return state_.shown.liveFrameId; }
  void SnapshotEnded(const std::optional<SnapshotHandOver::ToSave>& snapshot) override;
  // A live frame from the session (the reply parser's thread): composed into the frame ring,
  // and the frame timer woken to show it.
  bool ComposeLiveFrame(uint32_t pictureId, const uint8_t* jpeg, uint32_t length) override;
  // The progress bar.
  void SetProgress(int value) override;

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  // Creation of the controls, menus and timers, and their handlers.
  void CreateControls();
  void CreatePreviews(QWidget* client);
  void CreateFeatures();
  void CreateMenus();
  void CreateTimers();
  QPushButton* PictureButton(const PictureButtonDesign& design);
  void ConnectHandlers();
  // Runs a handler; an exception escaping it is shown in the standard error box.
  void Guarded(const std::function<void()>& handler);

  // The start-up sequence and its steps.
  void RunStartup();
  void ReadLanguageFiles(const std::string& folder, std::vector<DamagedFile>& damaged);
  // One line on standard error for each damaged file, and one box naming them all.
  void ReportDamagedFiles(const std::vector<DamagedFile>& damaged);
  void LoadIcon();
  void LoadLogo(const std::string& folder);
  void CreateLiveFrameComposer();
  void CreateCacheFolder();
  // The load failure box, after a line on standard error that names the missing file.
  void ShowLoadFailure(const std::string& path);

  // Shut-down: the exit commands (File > Exit, the exit button) and closing the window.
  void Exit();
  void WindowClosing();

  // Connection.
  void ConnectClicked();
  void EndConnection();
  // The connect button's picture and hint.
  void UpdateConnectButton();
  void SetGlyphFromFile(QPushButton* button, const char* file);

  // Camera mode.
  void CameraClicked();
  void SnapshotClicked();
  void SwitchLiveViewOff();
  void SetCameraGlyph(bool streamOff);
  // The frame timer (20 ms) runs while a live view is on or a composed frame waits; a tick that
  // finds neither stops it.
  void RunFrameTimer();
  void OnFrameTimer();
  // The next finished live frame, if one waits, into the preview; true when one was shown.
  bool ShowNextFrame();
  void ResetPreviewGeometry();
  void SaveLastSnapshot(const SnapshotHandOver::ToSave& snapshot);

  // Pictures: the list, the overlay check boxes, saving, deleting, download and upload.
  void PictureRowClicked();
  void ShowSelectedPicture();
  void ShowStillPicture(const std::string& path);
  // The PictureId of the picture list's selected row; nothing when none is selected.
  std::optional<uint32_t> SelectedPictureId() const;
  std::optional<ListedPicture> SelectedDownloadedPicture() const;
  void OverlayCheckClicked();
  void PublishOverlayChoice();
  void SaveClicked();
  void SaveAllClicked();
  bool MayReplaceSavedPictures(const std::vector<std::string>& replaced);
  void DeleteClicked();
  void DeleteAllClicked();
  bool AskBeforeDeleting(const std::string& text);
  void DownloadClicked();
  void UploadClicked();
  // The picture file the user chooses, as the device's JPEG; nothing when cancelled or unreadable.
  std::vector<uint8_t> ChooseUploadPicture();
  // The fill-cache timer (one second): the downloaded pictures into the cache.
  void OnFillCacheTimer();
  // Message n of the current language in a box titled as the device boxes are.
  void ShowMessageBox(int message, BoxIcon icon);

  // Remote keys: the session pauses a running live view for the key's packet.
  void PressRemoteKey(RemoteKey key);

  // Languages.
  void SwitchLanguage(int mode);
  void ChooseLanguage(int mode);
  void ApplyLanguage();
  void WriteLanguageModeBack();
  QString Msg(int number) const;

  // Help > About.
  void AboutClicked();

  // Measuring: the Tools menu, the list's Measure item and a double click on a row.
  void CreateMeasureMenus();
  // The measuring texts of the six languages, read with the language files at start-up.
  void ReadMeasureTexts(const std::string& folder);
  const MeasureTexts& CurrentMeasureTexts() const;
  void ConnectMeasureHandlers();
  void ApplyMeasureTexts();
  void UpdateMeasureActions();
  // The selected row's downloaded picture as the preview shows it; none when there is none.
  std::optional<MeasuredPicture> SelectedPictureToMeasure() const;
  void MeasureSelectedPicture();
  void MeasurePictureFile();
  void FreezeAndMeasure();
  void OpenMeasureWindow(MeasuredPicture picture);

  // The controls, by their designed objectName: Image1, ProgressBar1, ListView1, Image3, Image4,
  // CheckBox2, CheckBox1, and the buttons ConnectBtn ... ExitBtn.
  QLabel* logo_ = nullptr;
  QPushButton* connectButton_ = nullptr;
  QPushButton* downloadButton_ = nullptr;
  QPushButton* uploadButton_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  QPushButton* saveAllButton_ = nullptr;
  QPushButton* deleteButton_ = nullptr;
  QPushButton* deleteAllButton_ = nullptr;
  QPushButton* cameraButton_ = nullptr;
  QPushButton* snapshotButton_ = nullptr;
  QProgressBar* progressBar_ = nullptr;
  QTreeWidget* pictureList_ = nullptr;
  // The preview picture (start-up picture, live frames, the upload picture) and, over it, the
  // still picture of a list row.
  PicturePane* livePreview_ = nullptr;
  PicturePane* stillPreview_ = nullptr;
  QCheckBox* magnificationCheck_ = nullptr;
  QCheckBox* rulerCheck_ = nullptr;
  QPushButton* lockButton_ = nullptr;
  QPushButton* zoomOutButton_ = nullptr;
  QPushButton* zoomInButton_ = nullptr;
  QPushButton* upButton_ = nullptr;
  QPushButton* leftButton_ = nullptr;
  QPushButton* centreButton_ = nullptr;
  QPushButton* rightButton_ = nullptr;
  QPushButton* downButton_ = nullptr;
  QPushButton* exitButton_ = nullptr;
  // Menus and actions: F1, Image2, Language1, Help1, PopupMenu1; Exit1, About1, Delete1 and the
  // six languages' EnglishMenu ... Russian1, in language order.
  QMenu* fileMenu_ = nullptr;
  QMenu* imageMenu_ = nullptr;
  QMenu* languageMenu_ = nullptr;
  QMenu* helpMenu_ = nullptr;
  QMenu* listPopup_ = nullptr;
  QAction* exitAction_ = nullptr;
  QAction* aboutAction_ = nullptr;
  QAction* listDeleteAction_ = nullptr;
  std::vector<QAction*> languageActions_;
  // The Tools menu (ToolsMenu: MeasureSelected, MeasureFile, FreezeAndMeasure) and the list's
  // Measure1.
  QMenu* toolsMenu_ = nullptr;
  QAction* measureSelectedAction_ = nullptr;
  QAction* measureFileAction_ = nullptr;
  QAction* freezeAndMeasureAction_ = nullptr;
  QAction* listMeasureAction_ = nullptr;
  std::array<MeasureTexts, kLanguageCount> measureTexts_;
  // Timers, for the display only: Timer1, Timer2.
  QTimer* frameTimer_ = nullptr;
  QTimer* fillCacheTimer_ = nullptr;

  ProgramState state_;
  WindowThread window_;
  Dialogs& dialogs_;
  std::function<void()> endApplication_;
  std::unique_ptr<LiveFrameLinks> liveFrames_;
  std::unique_ptr<WindowSessionEvents> sessionEvents_;
  std::unique_ptr<MicroscopeSession> session_;
  // The feature objects over the controls, made with them.
  std::unique_ptr<WindowButtons> buttons_;
  std::unique_ptr<PreviewPanel> preview_;
  std::unique_ptr<CacheFilling> cacheFilling_;
  bool startupFailed_ = false;
  bool connected_ = false;
  bool ending_ = false;
  bool liveViewOn_ = false;
  SnapshotHandOver snapshotHandOver_;
  // Set by the parser thread when a live frame is composed; applied before the next is shown.
  std::atomic<bool> resetPreviewGeometry_{false};
};

} // namespace vexa
