/*
 * Inspects a Linux system for the launcher's two buttons and turns what it finds into texts.
 * SystemPlaces gathers the real search places from fixed udev folders, XDG variables and PATH.
 * ReadLinuxSystem probes them into one LinuxSystem snapshot, so tests can pass places of their
 * own. ApplicationEntryOf and SerialAccessText depend only on that snapshot and pick their case in
 * a fixed order of precedence.
 */
#include "launcher/LinuxSetup.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "os/Environment.h"
#include "os/IniFile.h"
#include "os/UserFolders.h"

#ifndef _WIN32
#include <grp.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace vexa::setup {
namespace {

constexpr const char* kUdevRule = "70-vexa-microscope.rules";
const char* const kPackageTypes[] = {"application/vnd.debian.binary-package=", "application/x-deb=",
                                     "application/x-debian-package="};

// Empty pieces are dropped, so "/a::/b:" gives "/a" and "/b", and an empty list gives nothing.
std::vector<std::string> Split(const std::string& list, char separator) {
  std::vector<std::string> items;
  std::istringstream in(list);
  for (std::string item; std::getline(in, item, separator);)
    if (!item.empty()) items.push_back(item);
  return items;
}

// Any one of the three execute bits is enough; a path that is not a regular file gives false.
bool IsExecutableFile(const fs::path& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return false;
  const fs::perms perms = fs::status(path, error).permissions();
  return (perms & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec)) !=
         fs::perms::none;
}

// A line "type=handler.desktop;" for a Debian package in one of the files.
bool NamesAPackageHandler(const std::vector<std::string>& mimeFiles) {
  // A file that cannot be opened yields no lines and is passed over. After the "=" there must be a
  // character other than blank, ';' or CR, so "application/x-deb=;" does not count but
  // "application/x-deb=installer.desktop;" does.
  for (const std::string& file : mimeFiles) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
      for (const char* type : kPackageTypes)
        if (line.rfind(type, 0) == 0 &&
            line.find_first_not_of(" ;\r", std::string(type).size()) != std::string::npos)
          return true;
  }
  return false;
}

bool HoldsProgram(const std::vector<std::string>& folders, const std::string& name) {
  return std::any_of(folders.begin(), folders.end(), [&](const std::string& folder) {
    return IsExecutableFile(fs::path(folder) / name);
  });
}

// Only regular files named "vexa_…" ending in ".deb" count, and the first iteration error, a
// missing folder included, ends the scan. Sorting is by bytes, so of vexa_1.9 and vexa_1.10 the
// last is vexa_1.9.
std::vector<std::string> PackagesIn(const std::string& folder) {
  std::vector<std::string> packages;
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name.rfind("vexa_", 0) == 0 && entry->path().extension() == ".deb" &&
        entry->is_regular_file(error))
      packages.push_back(entry->path().string());
  }
  std::sort(packages.begin(), packages.end());
  return packages;
}

// Each installed copy once, though /lib may be /usr/lib.
std::vector<std::string> UdevRulesIn(const std::vector<std::string>& folders) {
  std::vector<std::string> rules;
  std::set<fs::path> seen;
  for (const std::string& folder : folders) {
    const fs::path rule = fs::path(folder) / kUdevRule;
    std::error_code error;
    if (!fs::is_regular_file(rule, error)) continue;
    // canonical resolves links, so when /lib leads to /usr/lib both copies share one key; the
    // first folder in list order wins and its unresolved path is kept.
    if (seen.insert(fs::canonical(rule, error)).second) rules.push_back(rule.string());
  }
  return rules;
}

// Only the supplementary group list is searched, sized by a first getgroups call; if the second
// call returns another count the answer is false. Off Unix it is always false.
bool UserInDialout() {
#ifndef _WIN32
  const group* dialout = getgrnam("dialout");
  if (!dialout) return false;
  const int count = getgroups(0, nullptr);
  std::vector<gid_t> groups(static_cast<size_t>(std::max(count, 0)));
  if (count > 0 && getgroups(count, groups.data()) == count)
    return std::find(groups.begin(), groups.end(), dialout->gr_gid) != groups.end();
#endif
  return false;
}

// A path with a blank, quote, dollar or backslash is wrapped in single quotes for the shown shell
// command, e.g. /media/My Disk/vexa_1.deb becomes '/media/My Disk/vexa_1.deb'.
std::string Quoted(const std::string& path) {
  return path.find_first_of(" '\"$\\") == std::string::npos ? path : "'" + path + "'";
}

} // namespace

LinuxSystemPlaces SystemPlaces(const std::string& relativeData) {
  LinuxSystemPlaces places;
  places.folder = CurrentDirectory();
  places.executableFolder = ExecutableFolder();
  places.relativeData = relativeData;
  // SerialAccessText names front(), the first copy found in this order from /etc down to /lib.
  places.udevFolders = {"/etc/udev/rules.d", "/run/udev/rules.d", "/usr/local/lib/udev/rules.d",
                        "/usr/lib/udev/rules.d", "/lib/udev/rules.d"};
  // The user's file comes first, then each XDG_CONFIG_DIRS folder (default /etc/xdg), then
  // applications/mimeapps.list and mimeinfo.cache under every data folder; an empty base folder is
  // skipped.
  const std::string config = XdgBaseFolder("XDG_CONFIG_HOME", ".config");
  if (!config.empty()) places.mimeFiles.push_back(config + "/mimeapps.list");
  for (const std::string& folder : Split(GetEnv("XDG_CONFIG_DIRS").value_or("/etc/xdg"), ':'))
    places.mimeFiles.push_back(folder + "/mimeapps.list");
  std::vector<std::string> dataFolders;
  const std::string data = XdgBaseFolder("XDG_DATA_HOME", ".local/share");
  if (!data.empty()) dataFolders.push_back(data);
  for (const std::string& folder :
       Split(GetEnv("XDG_DATA_DIRS").value_or("/usr/local/share:/usr/share"), ':'))
    dataFolders.push_back(folder);
  for (const std::string& folder : dataFolders)
    for (const char* file : {"/applications/mimeapps.list", "/applications/mimeinfo.cache"})
      places.mimeFiles.push_back(folder + file);
  // An unset PATH leaves no folders, so xdg-open is never found and packageInstaller stays false.
  places.programFolders = Split(GetEnv("PATH").value_or(""), ':');
  places.inDialout = &UserInDialout;
  return places;
}

LinuxSystem ReadLinuxSystem(const LinuxSystemPlaces& places) {
  LinuxSystem system;
  system.folder = places.folder;
  const std::string data =
      InstalledDataFolder(places.executableFolder, places.relativeData, "System.ini");
  const fs::path vexa = fs::path(places.executableFolder) / "vexa";
  // vexa counts as installed only when the data folder with System.ini is found and an executable
  // vexa sits beside the launcher.
  if (!data.empty() && IsExecutableFile(vexa)) {
    system.installedVexa = vexa.string();
    system.installedVersion =
        IniFile(data + "/System.ini").ReadString("Image_Envirnment", "Version_Info");
  }
  system.packages = PackagesIn(places.folder);
  // Both must hold: xdg-open on PATH and a mime file naming a handler for a Debian package.
  system.packageInstaller =
      HoldsProgram(places.programFolders, "xdg-open") && NamesAPackageHandler(places.mimeFiles);
  system.udevRules = UdevRulesIn(places.udevFolders);
  system.inDialout = places.inDialout && places.inDialout();
  return system;
}

ApplicationEntry ApplicationEntryOf(const LinuxSystem& system) {
  // Precedence: an installed vexa, then a package the desktop can open, then a package with an apt
  // command, then build steps. In every case exactly one of openPackage and text is non-empty,
  // which is what the click handler tests.
  if (!system.installedVexa.empty())
    return {"", "vexa " + system.installedVersion + " is installed:\n\n  " + system.installedVexa +
                    "\n\nStart it from the desktop's menu, or with the command vexa."};
  if (!system.packages.empty() && system.packageInstaller) return {system.packages.back(), ""};
  if (!system.packages.empty())
    return {"", "To install vexa, run in a terminal:\n\n  sudo apt install " +
                    Quoted(system.packages.back()) +
                    "\n\nNo program of the desktop that installs packages was found."};
  return {
      "",
      "vexa is not installed, and no package of it (vexa_*.deb) lies in the folder\n\n  " +
          system.folder +
          "\n\nThe package is built from vexa's sources with scripts/package and installed with:\n\n"
          "  sudo apt install ./build-package/vexa_*_amd64.deb"};
}

std::string SerialAccessText(const LinuxSystem& system) {
  std::string text =
      "Linux needs no driver for the microscope's USB serial bridge (CP210x): the kernel has it. "
      "The microscope appears as /dev/ttyUSB<n>, which only root and the group dialout may open.\n\n";
  // With a rule installed a dialout note may follow; with only dialout that is said; with neither
  // the text gives both ways to get access.
  if (!system.udevRules.empty()) {
    text +=
        "The udev rule\n\n  " + system.udevRules.front() +
        "\n\nlets the user logged in at the seat open it. Plug the microscope in again if it was "
        "plugged in before the rule was installed.";
    if (system.inDialout)
      text += "\n\nYou are in the group dialout as well: every serial port is open to you.";
  } else if (system.inDialout) {
    text +=
        "vexa's udev rule (" + std::string(kUdevRule) +
        ") is not installed, but you are in the group dialout: every serial port is open to you.";
  } else {
    text +=
        "vexa's udev rule (" + std::string(kUdevRule) +
        ") is not installed: install vexa's package, which brings it, or join the group dialout "
        "and then log in again:\n\n  sudo adduser $USER dialout";
  }
  return text;
}

} // namespace vexa::setup
