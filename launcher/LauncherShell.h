#pragma once
// What the launcher asks of the desktop: start a program, open a document or address.
#include <string>

namespace vexa::setup {

class LauncherShell {
public:
  virtual ~LauncherShell() = default;
  // Starts the command line as a program without waiting; false when it could not be started.
  virtual bool StartProgram(const std::string& commandLine) = 0;
  // Opens a document or address with the desktop's default handler; reports nothing.
  virtual void OpenDocument(const std::string& target) = 0;
};

// The real desktop, through the platform's shell services.
class SystemLauncherShell : public LauncherShell {
public:
  bool StartProgram(const std::string& commandLine) override;
  void OpenDocument(const std::string& target) override;
};

} // namespace vexa::setup
