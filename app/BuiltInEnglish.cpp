/*
 * Looks up the English text the program carries for a message number in a fixed table indexed by
 * that number. Numbers outside the table give a shared empty string. The result is a reference, so
 * callers that keep it must not outlive the program's static data.
 */
#include "app/BuiltInEnglish.h"

#include <array>

#include "app/MessageCatalogue.h"

namespace vexa {

const std::string& BuiltInEnglishText(int number) {
  // Index i holds the text of message i, so the array needs kMessagesRead + 1 entries for number
  // kMessagesRead to be valid. An empty entry is a message the window does not show. Any element
  // beyond the listed initializers is an empty string.
  static const std::array<std::string, kMessagesRead + 1> texts = {
      "",
      "&File",
      "",
      "Language",
      "&Help",
      "E&xit",
      "&About",
      "Download finished. The pictures are ready.",
      "There are no pictures.",
      "The picture list did not arrive from the microscope. Please check the connection and try again.",
      "Delete 100%% of the pictures on the microscope? This cannot be undone.",
      "The picture file cannot be read.",
      "Upload finished.",
      "Delete picture %d from the microscope?",
      "Microscope connected.",
      "No microscope found. Please check the USB cable and that the microscope is switched on.",
      "Save this snapshot?",
      "",
      "",
      "Show Magnification",
      "Show Ruler",
      "Connect to the microscope",
      "Disconnect from the microscope",
      "Upload a picture to the microscope",
      "Download all pictures from the microscope",
      "Save the selected picture",
      "Save all pictures",
      "Delete the selected picture from the microscope",
      "Delete all pictures from the microscope",
      "",
      "",
  };
  // The target for out-of-range numbers; being static, the reference it returns stays valid after
  // the call.
  static const std::string none;
  // Both ends are checked before indexing: -1 or kMessagesRead + 1 both return the empty none
  // rather than reading outside the array.
  return number >= 0 && number <= kMessagesRead ? texts[static_cast<size_t>(number)] : none;
}

} // namespace vexa
