// The interface language: the six menu handlers, applying a language's texts, and storing
// the choice in System.ini, or in the user's settings file of an installed vexa.
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>

#include "app/Unit1.h"
#include "app/UserSettings.h"
#include "platform/Environment.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

namespace vexa {

void TForm1::EnglishMenuClick() { SwitchLanguage(English); }
void TForm1::ChineseMenuClick() { SwitchLanguage(TraditionalChinese); }
void TForm1::JapanMenuClick() { SwitchLanguage(Japanese); }
void TForm1::SimpleChineseMenuClick() { SwitchLanguage(SimplifiedChinese); }
void TForm1::Turkish1Click() { SwitchLanguage(Turkish); }
void TForm1::Russian1Click() { SwitchLanguage(Russian); }

// Runs even when mode is the current language.
void TForm1::SwitchLanguage(int mode) {
  ChooseLanguage(mode);
  ApplyLanguage();
  WriteLanguageModeBack();
}

void TForm1::ChooseLanguage(int mode) { state_.config.language.Set(mode); }

void TForm1::ApplyLanguage() {
  F1->setTitle(Msg(1));
  Image2->setTitle(Msg(2));
  Language1->setTitle(Msg(3));
  Help1->setTitle(Msg(4));
  Exit1->setText(Msg(5));
  About1->setText(Msg(6));
  CheckBox2->setText(Msg(19));
  CheckBox1->setText(Msg(20));
  UploadBtn->setToolTip(Msg(23));
  DownloadBtn->setToolTip(Msg(24));
  SaveBtn->setToolTip(Msg(25));
  SaveAllBtn->setToolTip(Msg(26));
  DelBtn->setToolTip(Msg(27));
  DelAllBtn->setToolTip(Msg(28));
  UpdateConnectButton();
}

void TForm1::WriteLanguageModeBack() {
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
  if (!TIniFile(path).WriteString(kSettingsSection, "LanguageMode",
                                  std::to_string(mode), &error))
    ShowStandardError(error);
}

} // namespace vexa
