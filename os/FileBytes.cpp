/*
 * Reads whole files and replaces them through a temporary file in the same folder.
 * ReplaceFileBytes first checks that the target may be replaced. WriteTemporaryBeside then creates
 * a new file under a random name, writes the bytes and flushes them to the device. The target's
 * permission bits are copied onto it, and it is renamed over the target. When any step fails, the
 * temporary file is removed and the first error text goes to *why. ReadFileBytes reads at the size
 * the file reports and then keeps reading to the true end.
 */
#include "os/FileBytes.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include "os/FileSystemPath.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace vexa {

namespace {

// A target with none of these bits set counts as read-only.
constexpr fs::perms kWriteBits =
    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;

// An existing target must be a regular file that is not marked read-only.
bool MayReplace(const fs::file_status& status) {
  if (!fs::exists(status)) return true;
  return fs::is_regular_file(status) && (status.permissions() & kWriteBits) != fs::perms::none;
}

// Each thread has its own generator, seeded once. "notes.ini" becomes "notes.ini.tmp" followed by
// up to 16 hex digits, so the name stays in the target's folder, where the rename needs it.
std::string TemporaryNameBeside(const std::string& path) {
  static thread_local std::mt19937_64 generator{std::random_device{}()};
  std::ostringstream name;
  name << path << ".tmp" << std::hex << generator();
  return name.str();
}

// The system's words for the last error of the C library.
std::string LastErrorText() { return std::error_code(errno, std::generic_category()).message(); }

// Returns false so a caller can report and fail in one statement.
bool Fail(std::string* why, const std::string& text) {
  if (why) *why = text;
  return false;
}

// Each step's first failure is the one told.
bool WriteAndFlush(std::FILE* file, const std::string& bytes, std::string* why) {
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
    return Fail(why, LastErrorText());
  if (std::fflush(file) != 0) return Fail(why, LastErrorText());
#ifndef _WIN32
  // On POSIX the bytes are forced to the device before the rename, so a crash cannot leave a
  // renamed but empty file.
  if (fsync(fileno(file)) != 0) return Fail(why, LastErrorText());
#endif
  return true;
}

// Creates a new file beside path (never an existing one) holding bytes; its name, or nothing.
std::optional<std::string> WriteTemporaryBeside(const std::string& path, const std::string& bytes,
                                                std::string* why) {
  // Only a name that is already taken is retried, and at most eight names are tried.
  constexpr int kAttempts = 8;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::string name = TemporaryNameBeside(path);
    // With "x", opening fails when the name already exists, so a file that someone else created is
    // never written into.
    std::FILE* file = std::fopen(name.c_str(), "wbx");
    if (!file) {
      const std::string text = LastErrorText();
      std::error_code error;
      if (fs::exists(FileSystemPath(name), error)) continue; // name taken: try another
      Fail(why, text);
      return std::nullopt;
    }
    bool written = WriteAndFlush(file, bytes, why);
    // A failure of fclose is told only when writing succeeded, so the first failure's text is
    // kept.
    if (std::fclose(file) != 0 && written) written = Fail(why, LastErrorText());
    if (written) return name;
    // The partly written temporary file is removed, so no stray file stays beside the target.
    std::remove(name.c_str());
    return std::nullopt;
  }
  Fail(why, "no free temporary name");
  return std::nullopt;
}

} // namespace

// Returns nothing for a missing path, a folder, or a stream that cannot be opened or fails while
// reading.
std::optional<std::string> ReadFileBytes(const std::string& path) {
  std::error_code error;
  const fs::path file = FileSystemPath(path);
  if (!fs::is_regular_file(file, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // Read at the size the file has, then on to its end should it have grown meanwhile.
  std::string bytes(static_cast<size_t>(fs::file_size(file, error)), '\0');
  // When the size is unknown, the read below takes nothing and the whole content comes from the
  // loop over rdbuf.
  if (error) bytes.clear();
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A file that shrank since its size was taken is cut to what was actually read. For example, a
  // reported size of 100 with 80 bytes present gives 80.
  bytes.resize(static_cast<size_t>(in.gcount()));
  if (in.bad()) return std::nullopt;
  // The stream is still good only when every expected byte came and the end was not reached, so
  // any bytes added since are appended here.
  if (in) {
    std::ostringstream rest;
    rest << in.rdbuf();
    bytes += rest.str();
  }
  if (in.bad()) return std::nullopt;
  return bytes;
}

bool ReplaceFileBytes(const std::string& path, const std::string& bytes, std::string* why) {
  std::error_code error;
  const fs::file_status original = fs::status(FileSystemPath(path), error);
  // An absent target is allowed, so the file is created.
  if (!MayReplace(original))
    return Fail(why,
                fs::is_regular_file(original) ? "the file is read-only" : "not a regular file");
  const auto temporary = WriteTemporaryBeside(path, bytes, why);
  if (!temporary) return false;
  // The replacement keeps the original's permission bits. A failure here is ignored.
  if (fs::exists(original))
    fs::permissions(FileSystemPath(*temporary), original.permissions(), error);
  // The permissions error is cleared so that it is not taken for a failure of the rename.
  error.clear();
  fs::rename(FileSystemPath(*temporary), FileSystemPath(path), error);
  if (!error) return true;
  // When the rename fails, the original stays untouched and the temporary file is removed.
  std::remove(temporary->c_str());
  return Fail(why, error.message());
}

} // namespace vexa
