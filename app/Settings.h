#pragma once
// The settings of System.ini, section "Image_Envirnment".
#include <optional>
#include <string>

namespace vexa {

constexpr const char* kSettingsSection = "Image_Envirnment";
constexpr const char* kSystemIniName = "\\System.ini";

struct Settings {
  std::string iconFile; // after start-up: the full name formed from the working directory
  std::string companyTitle;
  std::string versionInfo;
  std::string startupBmp;
  std::string smallLogo;
  // The language last chosen in the Language menu, when stored as a whole number 0..5.
  std::optional<int> storedLanguageMode;
};

// Reads the stored LanguageMode, then Icon_File, Company_Title, Version_Info, Startup_BMP,
// SmallLogo.
Settings ReadSettings(const std::string& systemIniPath);
// A stored LanguageMode text as a language: a whole decimal number 0..5, nothing otherwise.
std::optional<int> ParseLanguageMode(const std::string& text);

} // namespace vexa
