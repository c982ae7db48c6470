// The interface language: the six menu handlers, applying a language's texts, and storing
// the choice in System.ini, or in the user's settings file of an installed vexa.
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>

#include "app/MainWindow.h"
#include "app/UserSettings.h"
#include "platform/Environment.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

namespace vexa {

// A choice of the Language menu; runs even when mode is the current language.
void MainWindow::SwitchLanguage(int mode) {
  ChooseLanguage(mode);
  ApplyLanguage();
  WriteLanguageModeBack();
}

void MainWindow::ChooseLanguage(int mode) { state_.config.language.Set(mode); }

void MainWindow::ApplyLanguage() {
  fileMenu_->setTitle(Msg(1));
  imageMenu_->setTitle(Msg(2));
  languageMenu_->setTitle(Msg(3));
  helpMenu_->setTitle(Msg(4));
  exitAction_->setText(Msg(5));
  aboutAction_->setText(Msg(6));
  magnificationCheck_->setText(Msg(19));
  rulerCheck_->setText(Msg(20));
  uploadButton_->setToolTip(Msg(23));
  downloadButton_->setToolTip(Msg(24));
  saveButton_->setToolTip(Msg(25));
  saveAllButton_->setToolTip(Msg(26));
  deleteButton_->setToolTip(Msg(27));
  deleteAllButton_->setToolTip(Msg(28));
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
