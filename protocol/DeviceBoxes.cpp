/*
 * Shows the device message boxes on the window thread. Post queues a box without waiting, while
 * the two questions block on Invoke until a button is pressed.
 */
#include "protocol/DeviceBoxes.h"

namespace vexa {

// A nonzero message number wins over the fixed text. Resolve runs inside the posted or invoked
// lambda, so the text comes from the language current when the box appears.
std::string DeviceBoxes::Resolve(const BoxText& text) const {
  return text.message ? messageText_(text.message).toStdString() : text.fixed;
}

void DeviceBoxes::Post(BoxText text, BoxIcon icon) {
  window_.Post([this, text = std::move(text), icon] {
    dialogs_.MessageBox({kDeviceBoxCaption, Resolve(text), icon, BoxButtons::Ok, true});
  });
}

void DeviceBoxes::ShowInfo(BoxText text) { Post(std::move(text), BoxIcon::Information); }

void DeviceBoxes::ShowError(BoxText text) { Post(std::move(text), BoxIcon::Error); }

bool DeviceBoxes::AskOkCancel(int message,
                              const std::function<std::string(const std::string&)>& format) {
  // Capturing format and message by reference works only because the call waits for the answer
  // before returning.
  return window_.Invoke<bool>(
      [&] {
        const BoxRequest request{kDeviceBoxCaption, format(Resolve(BoxText::Message(message))),
                                 BoxIcon::Information, BoxButtons::OkCancel, true};
        return dialogs_.MessageBox(request) == BoxAnswer::Ok;
      },
      false);
}

// Follows the same pattern as AskOkCancel, with its own caption and no icon; only OK gives true.
bool DeviceBoxes::AskSaveSnapshot() {
  return window_.Invoke<bool>(
      [&] {
        const BoxRequest request{"Warning", Resolve(BoxText::Message(16)), BoxIcon::None,
                                 BoxButtons::OkCancel, true};
        return dialogs_.MessageBox(request) == BoxAnswer::Ok;
      },
      false);
}

} // namespace vexa
