/*
 * Reads and writes the LanguageMode key in the user's INI file. It also copies a stored choice,
 * once, from an older System.ini into a settings file that does not yet exist. PrepareUserSettings
 * decides whether a settings file applies and reports on standard error what it did.
 */
#include "app/UserSettings.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/Settings.h"
#include "os/Environment.h"
#include "os/FileSystemPath.h"
#include "os/IniFile.h"

namespace fs = std::filesystem;

namespace vexa {

std::optional<int> StoredLanguageMode(const std::string& iniPath) {
  // A missing key or a value that ParseLanguageMode rejects gives nullopt.
  return ParseLanguageMode(IniFile(iniPath).ReadString(kSettingsSection, "LanguageMode"));
}

bool StoreLanguageMode(const std::string& settingsFile, int languageMode, std::string* error) {
  std::error_code made;
  // Creating a folder that already exists is not an error; only a real failure stops the write.
  fs::create_directories(FileSystemPath(settingsFile).parent_path(), made);
  if (made) {
    if (error) *error = "Unable to write to " + settingsFile + ": " + made.message();
    return false;
  }
  return IniFile(settingsFile)
      .WriteString(kSettingsSection, "LanguageMode", std::to_string(languageMode), error);
}

bool TakeOverLanguageChoice(const std::string& oldSystemIni, const std::string& settingsFile,
                            std::string* error) {
  std::error_code ignored;
  // symlink_status also counts a dangling symlink as present, so even then nothing is taken over.
  if (settingsFile.empty() || fs::exists(fs::symlink_status(FileSystemPath(settingsFile), ignored)))
    return false;
  const std::optional<int> chosen = StoredLanguageMode(oldSystemIni);
  // When no choice is stored, this returns false and leaves error empty, which PrepareUserSettings
  // treats as nothing to report.
  return chosen && StoreLanguageMode(settingsFile, *chosen, error);
}

std::string PrepareUserSettings(const StartFolder& start) {
  // Any start other than the installed data folder gets no settings file.
  if (start.kind != StartFolderKind::InstalledData) return {};
  const std::string folder = UserConfigFolder("vexa");
  if (folder.empty()) {
    std::fprintf(
        stderr,
        "vexa: neither XDG_CONFIG_HOME nor HOME is set: a language choice cannot be kept\n");
    return {};
  }
  const std::string settingsFile = folder + "/" + kUserSettingsName;
  const std::string oldData = UserDataFolder("vexa");
  if (!oldData.empty()) {
    const std::string oldSystemIni = oldData + "/System.ini";
    std::string error;
    if (TakeOverLanguageChoice(oldSystemIni, settingsFile, &error))
      std::fprintf(stderr, "vexa: the language choice of %s is kept in %s from now on\n",
                   oldSystemIni.c_str(), settingsFile.c_str());
    else if (!error.empty()) std::fprintf(stderr, "vexa: %s\n", error.c_str());
  }
  return settingsFile;
}

} // namespace vexa
