#include "os/UsbBridge.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>

#include "os/Environment.h"

namespace vexa {
namespace {

namespace fs = std::filesystem;

// From the tty's device: a USB serial port's parent is its interface, whose parent is the USB
// device; a modem-class tty's device is the interface itself.
constexpr int kLevelsUpToTheUsbDevice = 3;

std::string SysfsFolder() {
  const std::optional<std::string> folder = GetEnv("VEXA_SYSFS_DIR");
  return folder && !folder->empty() ? *folder : "/sys";
}

// A four-digit hexadecimal id file of sysfs ("10c4").
std::optional<uint16_t> ReadId(const fs::path& file) {
  std::ifstream in(file);
  std::string text;
  if (!(in >> text) || text.size() != 4 ||
      text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    return std::nullopt;
  return static_cast<uint16_t>(std::stoul(text, nullptr, 16));
}

} // namespace

// sysfs lists each character device by its number (dev/char/<major>:<minor>), whatever name led
// to it; its "device" link leads into the device tree, up which the USB device lies.
std::optional<UsbId> UsbBridgeOf(const std::string& devicePath) {
  struct stat status {};
  if (stat(devicePath.c_str(), &status) != 0 || !S_ISCHR(status.st_mode)) return std::nullopt;
  std::error_code error;
  const fs::path root = fs::canonical(SysfsFolder(), error);
  if (error) return std::nullopt;
  const fs::path entry =
      root / "dev" / "char" /
      (std::to_string(major(status.st_rdev)) + ":" + std::to_string(minor(status.st_rdev))) /
      "device";
  fs::path folder = fs::canonical(entry, error);
  if (error) return std::nullopt;
  const std::string inside = root.string() + "/";
  for (int level = 0; level < kLevelsUpToTheUsbDevice && folder.string().rfind(inside, 0) == 0;
       ++level) {
    const auto vendor = ReadId(folder / "idVendor");
    const auto product = ReadId(folder / "idProduct");
    if (vendor && product) return UsbId{*vendor, *product};
    folder = folder.parent_path();
  }
  return std::nullopt;
}

} // namespace vexa
