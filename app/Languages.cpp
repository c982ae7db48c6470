// The interface language: the six menu handlers, applying a language's texts, and storing
// the choice in System.ini, or in the user's settings file of an installed vexa.
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>

#include "app/MainWindow.h"
#include "app/UserSettings.h"
#include "os/Environment.h"
#include "os/IniFile.h"
#include "os/Paths.h"

namespace vexa {

// A choice of the Language menu; runs even when mode is the current language.
void MainWindow::SwitchLanguage(int mode) {
  ChooseLanguage(mode);
  ApplyLanguage();
  WriteLanguageModeBack();
}

void MainWindow::ChooseLanguage(int mode) { state_.config.language.Set(mode); }

void MainWindow::ApplyLanguage() {
  fileMenu_->setTitle(Msg(message::FileMenu));
  imageMenu_->setTitle(Msg(message::ImageMenu));
  languageMenu_->setTitle(Msg(message::LanguageMenu));
  helpMenu_->setTitle(Msg(message::HelpMenu));
  exitAction_->setText(Msg(message::ExitItem));
  aboutAction_->setText(Msg(message::AboutItem));
  magnificationCheck_->setText(Msg(message::MagnificationCheck));
  rulerCheck_->setText(Msg(message::RulerCheck));
  uploadButton_->setToolTip(Msg(message::UploadHint));
  downloadButton_->setToolTip(Msg(message::DownloadHint));
  saveButton_->setToolTip(Msg(message::SaveHint));
  saveAllButton_->setToolTip(Msg(message::SaveAllHint));
  deleteButton_->setToolTip(Msg(message::DeleteHint));
  deleteAllButton_->setToolTip(Msg(message::DeleteAllHint));
  UpdateConnectButton();
  ApplyMeasureTexts();
}

void MainWindow::WriteLanguageModeBack() {
  const int mode = state_.config.language.Get();
  const std::string& userSettings = state_.config.userSettingsFile;
  if (!userSettings.empty()) {
    std::string error;
    if (!StoreLanguageMode(userSettings, mode, &error)) ShowStandardError(error);
    return;
  }
  const std::string path = AppendName(state_.config.startupFolder, kSystemIniName);
  if (!FileReadable(path)) {
    ShowLoadFailure(path);
    close();
    return;
  }
  std::string error;
  if (!IniFile(path).WriteString(kSettingsSection, "LanguageMode", std::to_string(mode), &error))
    ShowStandardError(error);
}

} // namespace vexa
