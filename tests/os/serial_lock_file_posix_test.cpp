/*
 * Checks SerialLockFile, a lock file named LCK.. plus the device name that marks a serial port as
 * taken. The file holds a process id as ten right-aligned characters and a newline. Holder names
 * another live process holding the port, Take writes this process's id or returns such a holder,
 * and RemovedStale deletes a file whose process has ended. Release leaves any other process's file
 * in place. For maps a device path, even through a link, to its name directly under /dev, and
 * gives none otherwise. Ended children and process 1 serve as dead and live holders.
 */
#include "os/SerialLockFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "tests/support/TempFolder.h"
#include "tests/support/Unprivileged.h"

namespace vexa {
namespace {

namespace fs = std::filesystem;

// The id of a process that has ended.
pid_t EndedProcess() {
  // The child exits at once and is reaped, so its id names no running process.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

std::string LockText(pid_t pid) {
  char text[16];
  // %10d right-aligns the id in ten characters: pid 42 becomes eight blanks, "42" and '\n', 11
  // bytes, which fits text[16].
  std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(pid));
  return text;
}

class SerialLockFileTest : public ::testing::Test {
protected:
  bool Exists() const { return fs::exists(folder / "LCK..ttyUSB0"); }

  test::TempFolder folder;
  // Declared after folder, which must already exist to give the lock its folder.
  SerialLockFile lock{folder.Path(), "ttyUSB0"};
};

TEST(SerialLockFileName, IsTheDevicesNameInDevAndNoneForOtherDevices) {
  test::TempFolder folder;
  // A link outside /dev must still yield the name of the device it points to.
  ASSERT_EQ(symlink("/dev/null", (folder / "by-id").c_str()), 0);
  const auto direct = SerialLockFile::For("/dev/null", folder.Path());
  ASSERT_TRUE(direct);
  EXPECT_EQ(direct->Path(), folder / "LCK..null");
  const auto linked = SerialLockFile::For(folder / "by-id", folder.Path());
  ASSERT_TRUE(linked);
  EXPECT_EQ(linked->Path(), folder / "LCK..null");
  EXPECT_EQ(SerialLockFile::For("/dev/pts/ptmx", folder.Path()), std::nullopt);
  EXPECT_EQ(SerialLockFile::For(folder / "nothing", folder.Path()), std::nullopt);
}

TEST_F(SerialLockFileTest, TakenItHoldsThisProcessAsTenCharactersAndGoesOnRelease) {
  EXPECT_EQ(lock.Holder(), std::nullopt);
  EXPECT_EQ(lock.Take(), std::nullopt);
  EXPECT_EQ(folder.ReadFile("LCK..ttyUSB0"), LockText(getpid()));
  // Masking with perms::all drops the set-id and sticky bits, leaving mode 0644.
  EXPECT_EQ(fs::status(lock.Path()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
  EXPECT_EQ(lock.Holder(), std::nullopt); // this process's own
  lock.Release();
  EXPECT_FALSE(Exists());
  // No file at all stays, not even a temporary one.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 0);
}

// Process 1 always exists.
TEST_F(SerialLockFileTest, AnotherLiveProgramsLockFileHoldsThePortAndStays) {
  // Both the padded form and a bare "1\n" must read as pid 1.
  for (const auto& [text, holder] : {std::pair<std::string, pid_t>{LockText(1), 1}, {"1\n", 1}}) {
    folder.WriteFile("LCK..ttyUSB0", text);
    EXPECT_EQ(lock.Holder(), holder) << text;
    EXPECT_EQ(lock.Take(), holder) << text;
    lock.Release();
    // Take refused and returned the holder, and Release leaves the other process's file exactly as
    // it was.
    EXPECT_EQ(folder.ReadFile("LCK..ttyUSB0"), text);
  }
}

TEST_F(SerialLockFileTest, AStaleLockFileIsRemovedAndTheLockTaken) {
  const pid_t ended = EndedProcess();
  folder.WriteFile("LCK..ttyUSB0", LockText(ended));
  EXPECT_EQ(lock.Holder(), std::nullopt);
  // A dead holder is reported as no holder, and RemovedStale gives the id it found in the file.
  EXPECT_EQ(lock.RemovedStale(), ended);
  EXPECT_FALSE(Exists());
  folder.WriteFile("LCK..ttyUSB0", LockText(EndedProcess()));
  // Take also clears a stale file by itself before writing its own.
  EXPECT_EQ(lock.Take(), std::nullopt);
  EXPECT_EQ(folder.ReadFile("LCK..ttyUSB0"), LockText(getpid()));
}

// A lock file from which no process id can be read still holds none after the pause a writer
// may need: it is stale, removed, and the lock taken.
TEST_F(SerialLockFileTest, ALockFileNamingNoProcessIsStale) {
  for (const char* damage : {"empty", "junk", "a dangling link", "a link to a live lock"}) {
    const std::string what = damage;
    const std::string live = folder / "live";
    if (what == "empty") folder.WriteFile("LCK..ttyUSB0", "");
    if (what == "junk") folder.WriteFile("LCK..ttyUSB0", "pid?\n");
    if (what == "a dangling link") fs::create_symlink(folder / "nothing", lock.Path());
    if (what == "a link to a live lock") {
      folder.WriteFile("live", LockText(1));
      // A lock file that is a link is stale even when it points at a live lock, so the link is not
      // taken as a holder.
      fs::create_symlink(live, lock.Path());
    }
    EXPECT_EQ(lock.Holder(), std::nullopt) << what;
    // 0 means the file was removed although no id could be read from it.
    EXPECT_EQ(lock.RemovedStale(), pid_t{0}) << what;
    // symlink_status makes a dangling link count as present, so the link itself must be gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(lock.Path()))) << what;
    EXPECT_EQ(lock.Take(), std::nullopt) << what;
    EXPECT_EQ(folder.ReadFile("LCK..ttyUSB0"), LockText(getpid())) << what;
    lock.Release();
    // Clears up, so the next damaged form starts from an empty lock path.
    fs::remove(live);
  }
}

// In a shared lock folder (sticky, as /var/lock is) only its owner removes a lock file.
TEST(SerialLockFileFolder, AStaleLockFileThatMayNotBeRemovedHoldsNothing) {
  // Root must create the stale file, so that it belongs to another user than the one the check
  // runs as.
  if (geteuid() != 0) GTEST_SKIP() << "needs another user's lock file";
  test::TempFolder folder;
  const std::string shared = folder / "lock";
  ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
  ASSERT_EQ(mkdir(shared.c_str(), 01777), 0);
  // mkdir's mode is reduced by the umask, so chmod sets the sticky, world-writable 01777 again.
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  const std::string stale = LockText(EndedProcess());
  folder.WriteFile("lock/LCK..ttyUSB0", stale);
  EXPECT_TRUE(test::AsUnprivilegedUser([&] {
    SerialLockFile lock(shared, "ttyUSB0");
    // Neither call may report a holder, even though the stale file cannot be removed.
    return !lock.Holder() && !lock.Take();
  }));
  // The other user's stale file is left untouched.
  EXPECT_EQ(folder.ReadFile("lock/LCK..ttyUSB0"), stale);
}

TEST(SerialLockFileFolder, WithoutAFolderToWriteThePortGoesWithoutALockFile) {
  test::TempFolder folder;
  SerialLockFile lock(folder / "missing", "ttyUSB0");
  EXPECT_EQ(lock.Take(), std::nullopt);
  // Take gives no holder even without a folder to write in, and it does not create that folder.
  EXPECT_FALSE(fs::exists(folder / "missing"));
  lock.Release();
}

} // namespace
} // namespace vexa
