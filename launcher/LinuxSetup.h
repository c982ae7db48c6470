#pragma once
// The launcher's two install entries on Linux, where the medium's Windows installers cannot run:
// installing means the Debian package of vexa, and the "driver" is access to the serial port
// (the kernel has the USB serial bridge's driver). What the system holds is read once per click.
#include <functional>
#include <string>
#include <vector>

namespace vexa::setup {

// What the launcher finds on the system.
struct LinuxSystem {
  std::string folder;                 // the folder the launcher runs in
  std::string installedVexa;          // bin/vexa beside the launcher, when vexa is installed
  std::string installedVersion;       // its delivered System.ini's Version_Info
  std::vector<std::string> packages;  // vexa_*.deb in folder, sorted by name
  bool packageInstaller = false;      // the desktop opens Debian packages with a program
  std::vector<std::string> udevRules; // installed copies of vexa's udev rule
  bool inDialout = false;             // the user is in the group that may open serial ports
};

// Where ReadLinuxSystem looks; SystemPlaces gives the system's own, tests their own.
struct LinuxSystemPlaces {
  std::string folder;                      // the current folder
  std::string executableFolder;            // the launcher's bin/
  std::string relativeData;                // the installed data folder from bin/ ("../share/vexa")
  std::vector<std::string> udevFolders;    // the folders udev reads its rules from
  std::vector<std::string> mimeFiles;      // mimeapps.list and mimeinfo.cache files
  std::vector<std::string> programFolders; // PATH
  std::function<bool()> inDialout;
};
LinuxSystemPlaces SystemPlaces(const std::string& relativeData);
LinuxSystem ReadLinuxSystem(const LinuxSystemPlaces& places);

// The application entry: the package to open with the desktop's package installer, or the text
// of an information box saying how vexa is installed, or that it is.
struct ApplicationEntry {
  std::string openPackage;
  std::string text;
};
ApplicationEntry ApplicationEntryOf(const LinuxSystem& system);
// The driver entry: the text of an information box about access to the microscope's port.
std::string SerialAccessText(const LinuxSystem& system);

} // namespace vexa::setup
