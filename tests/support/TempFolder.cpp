/*
 * Creates and removes per-test temporary folders and sets environment variables for a scope. A
 * Windows and a POSIX version of folder creation and variable setting sit behind the same two
 * helpers. TempFolder reads and writes files in its folder by name, and ScopedEnv remembers a
 * variable's earlier state to put it back. The asset helpers build their paths from the
 * VEXA_SOURCE_DIR and VEXA_BINARY_DIR macros.
 */
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace vexa::test {

namespace {

#ifdef _WIN32
// A folder of a fresh random name: creating it fails when the name is taken.
std::string MakeFolder() {
  std::mt19937_64 random{std::random_device{}()};
  // Up to 100 random names are tried; create_directory returns false for a name that already
  // exists, so a taken name just moves on to the next.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::ostringstream name;
    name << "vexa-test-" << std::hex << random();
    const fs::path folder = fs::temp_directory_path() / name.str();
    if (fs::create_directory(folder)) return folder.string();
  }
  throw std::runtime_error("no temporary folder");
}

// An empty value removes the variable.
void SetEnv(const char* name, const char* value) { _putenv_s(name, value ? value : ""); }
#else
std::string MakeFolder() {
  std::string pattern = (fs::temp_directory_path() / "vexa-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in pattern itself, so pattern then holds the created folder's
  // path.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

void SetEnv(const char* name, const char* value) {
  if (value) setenv(name, value, 1);
  else unsetenv(name);
}
#endif

} // namespace

TempFolder::TempFolder() : path_(MakeFolder()) {}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Owner permissions go back on the top folder first, so a test that removed them cannot block
  // the removal; errors land in ignored instead of being thrown.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

void TempFolder::WriteFile(const std::string& name, const std::string& bytes) const {
  std::ofstream out(*this / name, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string TempFolder::ReadFile(const std::string& name) const {
  std::ifstream in(*this / name, std::ios::binary);
  std::ostringstream all;
  // A file that is missing or could not be opened yields empty text.
  all << in.rdbuf();
  return all.str();
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  // A null from getenv means unset, which the destructor restores by unsetting.
  const char* old = std::getenv(name);
  had_ = old != nullptr;
  if (had_) old_ = old;
  SetEnv(name, value);
}

ScopedEnv::~ScopedEnv() { SetEnv(name_.c_str(), had_ ? old_.c_str() : nullptr); }

std::string AssetsFolder() { return std::string(VEXA_SOURCE_DIR) + "/assets"; }

std::string BuildFolder() { return VEXA_BINARY_DIR; }

void CopyAssets(const std::string& folder) {
  // Only regular files at the top of the assets folder are copied; subfolders are skipped, and
  // files of the same name in folder are overwritten.
  for (const auto& entry : fs::directory_iterator(AssetsFolder())) {
    if (entry.is_regular_file())
      fs::copy_file(entry.path(), fs::path(folder) / entry.path().filename(),
                    fs::copy_options::overwrite_existing);
  }
}

} // namespace vexa::test
