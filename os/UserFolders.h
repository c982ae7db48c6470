#pragma once
// The per-user folders of a program (POSIX: the XDG base directories) and the choice of the
// folder a program runs in.
#include <string>

namespace vexa {

// An XDG base directory: the variable's value when it is an absolute path, else
// HOME + "/" + homeDefault; empty when neither is there. (The XDG rules ignore relative values.)
std::string XdgBaseFolder(const char* variable, const char* homeDefault);

// The base of the cache folder, to which "\temp_pic\" is appended: USERPROFILE when it is set,
// not empty and at most 255 characters long; otherwise the program's own cache folder,
// $XDG_CACHE_HOME/vexa (default ~/.cache/vexa) on POSIX, %LOCALAPPDATA%\vexa on Windows; empty
// when there is none (never the root of the file system).
std::string CacheBaseFolder();
// Creates CacheBaseFolder() with its parents when it is the program's own folder: a USERPROFILE
// folder is never created. False only when the program's own folder is missing afterwards.
bool CreateCacheBaseFolder();

// The folder that file dialogs open in: on POSIX the user's pictures folder (XDG_PICTURES_DIR
// from the environment or from $XDG_CONFIG_HOME/user-dirs.dirs, when that folder exists), else
// HOME; empty on other systems (the dialog's own default).
std::string PicturesFolder();

// The folder of the running program's executable; empty when unknown.
std::string ExecutableFolder();
// executableFolder/relativeData (e.g. "../share/vexa"), normalised, when it is a folder holding
// markerName; else empty. Only an installed program has one.
std::string InstalledDataFolder(const std::string& executableFolder,
                                const std::string& relativeData, const std::string& markerName);

// The folder a program runs in.
//   - The current folder holds markerName (the build tree, the tests, a copied folder): there.
//   - Else, with an installed data folder (holding markerName): that folder, read as it is; the
//     program copies nothing out of it and keeps what the user changes elsewhere.
//   - Else the current folder (the program reports the files it misses there).
struct StartFolders {
  std::string current;
  std::string installedData; // empty when the program is not installed
};
enum class StartFolderKind { Current, InstalledData };
struct StartFolder {
  StartFolderKind kind = StartFolderKind::Current;
  std::string path;
};
StartFolder ChooseStartFolder(const StartFolders& folders, const std::string& markerName);

// A per-user folder of the program named name, POSIX only (empty elsewhere, and when neither the
// variable nor HOME is set): $XDG_CONFIG_HOME/<name> (default ~/.config/<name>), where the user's
// own settings live (on Windows %APPDATA%\<name>, empty when APPDATA is not set);
// $XDG_DATA_HOME/<name> (default ~/.local/share/<name>).
std::string UserConfigFolder(const std::string& name);
std::string UserDataFolder(const std::string& name);

// The program entry's step: chooses the start folder of a program named programName (for
// messages) from the current folder and the installed data folder beside the executable
// (executable folder + relativeData), and makes it the current folder; a failure to enter it is
// reported on standard error and the current folder stays. On Windows the installed data folder
// is the executable's own, and the folder entered counts as the current one (the settings are
// kept there).
StartFolder EnterStartFolder(const std::string& programName, const std::string& markerName,
                             const std::string& relativeData);

} // namespace vexa
