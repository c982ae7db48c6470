/*
 * Reads the settings section of System.ini into a Settings value. Only the language mode is
 * checked; the other keys are kept as read.
 */
#include "app/Settings.h"

#include "os/IniFile.h"

namespace vexa {

std::optional<int> ParseLanguageMode(const std::string& text) {
  // Only a single digit from 0 to 5 is accepted: "3" gives 3, while "03", "6", " 3" or empty text
  // give nothing.
  if (text.size() != 1 || text[0] < '0' || text[0] > '5') return std::nullopt;
  return text[0] - '0';
}

Settings ReadSettings(const std::string& systemIniPath) {
  const IniFile ini(systemIniPath);
  Settings settings;
  settings.storedLanguageMode = ParseLanguageMode(ini.ReadString(kSettingsSection, "LanguageMode"));
  settings.iconFile = ini.ReadString(kSettingsSection, "Icon_File");
  settings.companyTitle = ini.ReadString(kSettingsSection, "Company_Title");
  settings.versionInfo = ini.ReadString(kSettingsSection, "Version_Info");
  settings.startupBmp = ini.ReadString(kSettingsSection, "Startup_BMP");
  settings.smallLogo = ini.ReadString(kSettingsSection, "SmallLogo");
  return settings;
}

} // namespace vexa
