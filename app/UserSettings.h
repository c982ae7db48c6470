#pragma once
// The user's own settings of an installed vexa: one INI file, $XDG_CONFIG_HOME/vexa/vexa.ini
// (default ~/.config/vexa/vexa.ini), read over the delivered System.ini. It holds what the user
// changes, the Language menu's choice (key LanguageMode of section Image_Envirnment), while the
// delivered files are read where they are installed and never copied, so that an upgrade's
// files are seen at once. A vexa run in a folder holding System.ini keeps the choice in that
// System.ini instead, and has no settings file.
#include <optional>
#include <string>

#include "os/UserFolders.h"

namespace vexa {

constexpr const char* kUserSettingsName = "vexa.ini";

// The LanguageMode the file holds, when it is a language (Settings.h).
std::optional<int> StoredLanguageMode(const std::string& iniPath);
// Writes the choice into the settings file, making its folder; false with the reason.
bool StoreLanguageMode(const std::string& settingsFile, int languageMode, std::string* error);

// Once, for a user of an older vexa, which ran in a copy of the delivered files in
// ~/.local/share/vexa: while settingsFile does not exist, the language choice stored in that
// copy's System.ini (oldSystemIni) is written into it. true when it was taken over.
bool TakeOverLanguageChoice(const std::string& oldSystemIni, const std::string& settingsFile,
                            std::string* error);

// The program entry's step after the start folder: for a vexa run in the installed data folder,
// the user's settings file (after the take-over, reported on standard error); else empty, as
// also when there is no per-user configuration folder (the choice then cannot be kept).
std::string PrepareUserSettings(const StartFolder& start);

} // namespace vexa
