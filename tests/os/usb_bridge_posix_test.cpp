/*
 * Builds a fake sysfs tree in a temporary folder, points VEXA_SYSFS_DIR at it, and checks that
 * UsbBridgeOf reads the USB vendor and product ids that belong to a tty. The real /dev/null
 * supplies a character device number. Its major:minor link under dev/char leads to the tty's
 * folder, whose device link leads into the fake device tree. Each case puts idVendor and idProduct
 * at a different height above that link, or leaves them out.
 */
#include "os/UsbBridge.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <ostream>

#include "tests/support/TempFolder.h"

namespace vexa {
namespace {

namespace fs = std::filesystem;

// A character device every system has: /dev/null.
const char* const kDevice = "/dev/null";

struct BridgeCase {
  const char* what;
  const char* deviceLink; // where sysfs's "device" of the tty leads, from the devices folder
  const char* idFolder;   // which folder of devices holds idVendor and idProduct; "": none
  std::optional<UsbId> expected;
};

// Names each case by its description in gtest's output instead of a byte dump.
void PrintTo(const BridgeCase& c, std::ostream* out) { *out << c.what; }

class UsbBridge : public ::testing::TestWithParam<BridgeCase> {
protected:
  // sysfs as Linux lays it out: dev/char/<major>:<minor> leads to the tty's class folder, whose
  // "device" leads into the device tree.
  void DescribeDevice(const BridgeCase& c) {
    struct stat status {};
    ASSERT_EQ(stat(kDevice, &status), 0);
    const fs::path devices = fs::path(sysfs.Path()) / "devices";
    const fs::path tty = devices / "virtual/tty/tty0";
    fs::create_directories(tty);
    fs::create_directories(devices / c.deviceLink);
    fs::create_directory_symlink(devices / c.deviceLink, tty / "device");
    if (*c.idFolder) {
      std::ofstream(devices / c.idFolder / "idVendor") << "10c4\n";
      std::ofstream(devices / c.idFolder / "idProduct") << "ea60\n";
    }
    const fs::path byNumber = fs::path(sysfs.Path()) / "dev/char";
    fs::create_directories(byNumber);
    // The number link is relative, so it resolves inside the temporary tree wherever that tree
    // lies.
    fs::create_directory_symlink(fs::relative(tty, byNumber),
                                 byNumber / (std::to_string(major(status.st_rdev)) + ":" +
                                             std::to_string(minor(status.st_rdev))));
  }

  test::TempFolder sysfs;
  // Declared after sysfs, so the folder exists before its path goes into the variable, and the
  // variable is restored before the folder is removed.
  test::ScopedEnv env{"VEXA_SYSFS_DIR", sysfs.Path().c_str()};
};

TEST_P(UsbBridge, IsReadFromTheUsbDeviceAboveTheTty) {
  DescribeDevice(GetParam());
  EXPECT_EQ(UsbBridgeOf(kDevice), GetParam().expected);
}

// The last case has its ids four folders above the device link's target; the expected nullopt
// means the search does not climb that far.
INSTANTIATE_TEST_SUITE_P(
    Layouts, UsbBridge,
    ::testing::Values(BridgeCase{"a USB serial port: the port, its interface, the USB device",
                                 "usb1/1-2/1-2:1.0/ttyUSB0", "usb1/1-2", UsbId{0x10c4, 0xea60}},
                      BridgeCase{"a modem-class tty: its interface, the USB device",
                                 "usb1/1-3/1-3:1.0", "usb1/1-3", UsbId{0x10c4, 0xea60}},
                      BridgeCase{"a built-in port", "pnp0/00:05", "", std::nullopt},
                      BridgeCase{"ids too far up to be the tty's", "usb1/1-4/1-4:1.0/a/b/c",
                                 "usb1/1-4", std::nullopt}));

// An empty tree, a path that does not exist and a plain file all give no ids.
TEST(UsbBridgeUnknown, WhereSysfsSaysNothingNothingIsKnown) {
  test::TempFolder sysfs;
  test::ScopedEnv env("VEXA_SYSFS_DIR", sysfs.Path().c_str());
  EXPECT_EQ(UsbBridgeOf(kDevice), std::nullopt);
  EXPECT_EQ(UsbBridgeOf(sysfs / "not-a-device"), std::nullopt);
  sysfs.WriteFile("plain", "");
  EXPECT_EQ(UsbBridgeOf(sysfs / "plain"), std::nullopt);
}

} // namespace
} // namespace vexa
