#pragma once
// The three message boxes of the device commands, titled "Vadurir Ivovazevuv" and kept on top:
// ShowInfo, ShowError (both handed to the window thread without waiting) and AskOkCancel
// (waits for the answer). A numbered message is taken from the current language at the moment
// the box is shown.
#include <QString>
#include <functional>
#include <string>

#include "platform/Dialogs.h"
#include "platform/WindowThread.h"

namespace vexa {

constexpr const char* kDeviceBoxCaption = "Vadurir Ivovazevuv";

// A box's text: message number n of the current language, or a fixed text.
struct BoxText {
  static BoxText Message(int number) { return {number, {}}; }
  static BoxText Fixed(std::string text) { return {0, std::move(text)}; }
  int message = 0;
  std::string fixed;
};

class DeviceBoxes {
public:
  // messageText gives message n of the current language for display (window thread).
  DeviceBoxes(WindowThread& window, Dialogs& dialogs, std::function<QString(int)> messageText)
      : window_(window), dialogs_(dialogs), messageText_(std::move(messageText)) {}

  void ShowInfo(BoxText text);
  void ShowError(BoxText text);
  // format turns the message text into the shown text (window thread); true when OK was pressed.
  bool AskOkCancel(int message, const std::function<std::string(const std::string&)>& format);
  // The snapshot question: message 16, caption "Warning", OK and Cancel, no icon.
  bool AskSaveSnapshot();

private:
  std::string Resolve(const BoxText& text) const;
  void Post(BoxText text, BoxIcon icon);

  WindowThread& window_;
  Dialogs& dialogs_;
  std::function<QString(int)> messageText_;
};

} // namespace vexa
