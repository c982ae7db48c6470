#pragma once
// The launcher's settings: section "Information" of CompanyInfo.ini and of the five language
// files in a folder. Values are the bytes of the files, empty when absent.
#include <array>
#include <string>

#include "launcher/LanguageChoice.h"

namespace vexa {
class Dialogs;
}

namespace vexa::setup {

struct ButtonCaptions {
  std::string install; // the application installer's button
  std::string usb;     // the driver installer's button
  std::string exit;    // Exit
};

struct LauncherSettings {
  std::string title;
  std::string versionNumber;
  std::string iconFile;
  std::string startupBmp;
  std::array<ButtonCaptions, kLauncherLanguages> captions; // by language index
};

// Reads CompanyInfo.ini, then System_TC.ini, System_SC.ini, System_JPN.ini, System_TR.ini and
// System_RUS.ini from folder. Each missing file shows "Load system parameter fail" titled
// "Error Message" once and leaves its values empty.
LauncherSettings ReadLauncherSettings(const std::string& folder, Dialogs& dialogs);

} // namespace vexa::setup
