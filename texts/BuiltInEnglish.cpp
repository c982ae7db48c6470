/*
 * Holds the program's own English texts in two static tables: message texts by message number and
 * notices by EnglishNotice. The numbered overload gives an empty string outside 0..kMessagesRead,
 * and the third overload copies a notice and fills its "%s".
 */
#include "texts/BuiltInEnglish.h"

#include <array>
#include <iterator>

#include "texts/MessageCatalogue.h"

namespace vexa {

const std::string& BuiltInEnglishText(int number) {
  // Slot 0 is empty so a message number indexes the array directly; slots 2, 17, 18, 29 and 30,
  // the messages IsShownMessage leaves out, are empty too. Text 10 keeps the doubled "%%" that the
  // enum notes for DeleteAllQuestion.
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
  static const std::string none;
  // The static empty string gives out-of-range numbers, negative ones included, a reference that
  // stays valid.
  return number >= 0 && number <= kMessagesRead ? texts[static_cast<size_t>(number)] : none;
}

const std::string& BuiltInEnglishText(EnglishNotice notice) {
  static const std::string texts[] = {
      "Error Message",
      "Load system parameter fail",
      "A file of vexa is damaged; what it lacks is shown in English.",
      "Files of vexa are damaged; what they lack is shown in English.",
      "Replace it with the delivered file to mend it.",
      "Replace them with the delivered files to mend them.",
      "Cannot create%s.",
      "The microscope was disconnected. Check its cable, then click Connect to use it again.",
      "Image Buffer Full!!",
      "Memory full",
      "Warning",
      "These pictures could not be downloaded:",
      "These files already exist and would be replaced:",
      "Do you want to replace them?",
  };
  // Ties the table to the enum: adding a notice without its text, or a text without its notice,
  // fails to compile while ReplaceThemQuestion stays last.
  static_assert(std::size(texts) == static_cast<size_t>(EnglishNotice::ReplaceThemQuestion) + 1);
  return texts[static_cast<size_t>(notice)];
}

std::string BuiltInEnglishText(EnglishNotice notice, const std::string& name) {
  std::string text = BuiltInEnglishText(notice);
  // Only the first "%s" is replaced, with no space added: "Cannot create%s." with name " X" gives
  // "Cannot create X."; a notice without "%s" comes back unchanged.
  if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, name);
  return text;
}

} // namespace vexa
