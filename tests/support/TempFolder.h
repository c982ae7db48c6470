#pragma once
// A fresh temporary folder, removed with everything in it at the end of the scope.
#include <string>

namespace vexa::test {

class TempFolder {
public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  void WriteFile(const std::string& name, const std::string& bytes) const;
  std::string ReadFile(const std::string& name) const;

private:
  std::string path_;
};

// Sets an environment variable (or unsets it with nullptr) for the scope.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();

private:
  std::string name_;
  bool had_;
  std::string old_;
};

// The delivered assets folder of the source tree.
std::string AssetsFolder();
// The build folder these tests were built in.
std::string BuildFolder();
// Copies every delivered asset into folder.
void CopyAssets(const std::string& folder);

} // namespace vexa::test
