/*
 * Builds LauncherSettings from INI files in one folder, reading every value from section
 * "Information". ReadCompanyInfo fills the title, version, icon and startup-picture names and the
 * English captions at index 0. Each kLanguageFiles entry, in table order, then fills the captions
 * at its own index. OpenIni is the one gate for every file: a missing file costs one error box and
 * leaves its fields empty, and reading goes on with the next file.
 */
#include "launcher/LauncherSettings.h"

#include "dialogs/Dialogs.h"
#include "os/Environment.h"
#include "os/IniFile.h"
#include "os/Paths.h"

#include <optional>

namespace vexa::setup {
namespace {

constexpr const char* kSection = "Information";

// suffix completes each caption key and language is the captions index it fills, e.g. suffix "TC"
// reads AP_Install_TC into captions[1].
struct LanguageFile {
  const char* name;
  const char* suffix; // of the three caption keys
  int language;
};

// The order in which the language files are read.
constexpr std::array<LanguageFile, 5> kLanguageFiles{{
    {"\\System_TC.ini", "TC", 1},
    {"\\System_SC.ini", "SC", 3},
    {"\\System_JPN.ini", "JPN", 2},
    {"\\System_TR.ini", "TR", 4},
    {"\\System_RUS.ini", "RUS", 5},
}};

void ReportMissingFile(Dialogs& dialogs) {
  BoxRequest box;
  box.caption = "Error Message";
  box.text = "Load system parameter fail";
  box.icon = BoxIcon::None;
  box.buttons = BoxButtons::Ok;
  dialogs.MessageBox(box);
}

// The ini file of folder + name, or nothing (after the box) when the file is missing.
std::optional<IniFile> OpenIni(const std::string& folder, const std::string& name,
                               Dialogs& dialogs) {
  const std::string path = AppendName(folder, NativePath(name));
  if (FileExists(path)) return IniFile(path);
  ReportMissingFile(dialogs);
  return std::nullopt;
}

ButtonCaptions ReadCaptions(const IniFile& ini, const std::string& suffix) {
  ButtonCaptions captions;
  captions.install = ini.ReadString(kSection, "AP_Install_" + suffix);
  captions.usb = ini.ReadString(kSection, "USB_Install_" + suffix);
  captions.exit = ini.ReadString(kSection, "Exit_Install_" + suffix);
  return captions;
}

// Without CompanyInfo.ini it returns before any assignment, so title, version, both file names and
// captions[0] stay empty.
void ReadCompanyInfo(const std::string& folder, Dialogs& dialogs, LauncherSettings& settings) {
  const std::optional<IniFile> ini = OpenIni(folder, "\\CompanyInfo.ini", dialogs);
  if (!ini) return;
  settings.title = ini->ReadString(kSection, "Title");
  settings.versionNumber = ini->ReadString(kSection, "VersionNumber");
  settings.iconFile = ini->ReadString(kSection, "Icon_File");
  settings.startupBmp = ini->ReadString(kSection, "Startup_BMP");
  settings.captions[0] = ReadCaptions(*ini, "Eng");
}

} // namespace

LauncherSettings ReadLauncherSettings(const std::string& folder, Dialogs& dialogs) {
  LauncherSettings settings;
  ReadCompanyInfo(folder, dialogs, settings);
  // The read order sets the order of the error boxes: TC, SC, JPN, TR, RUS, which is not index
  // order.
  for (const LanguageFile& file : kLanguageFiles) {
    if (const std::optional<IniFile> ini = OpenIni(folder, file.name, dialogs))
      settings.captions[file.language] = ReadCaptions(*ini, file.suffix);
  }
  return settings;
}

} // namespace vexa::setup
