#pragma once
// The English texts that the program carries itself: for a System.ini that lacks them, those
// of the delivered System.ini for every message the window shows; and the texts of the boxes
// that no language file translates.
#include <string>

namespace vexa {

// Message number's built-in English text (ASCII); empty for a message the window does not show.
const std::string& BuiltInEnglishText(int number);

// The boxes' texts that are shown in English whatever the language.
enum class EnglishNotice {
  LoadFailureCaption,
  LoadFailure,     // a language file or System.ini is missing
  DamagedFile,     // heading of the box naming one damaged file
  DamagedFiles,    // heading of the box naming several
  MendDamagedFile, // its closing line
  MendDamagedFiles,
  CannotCreateFolder, // "%s": the folder
  DeviceLost,
  SnapshotCounterFull,
  MemoryFull,
  SaveSnapshotCaption,
  PicturesNotDownloaded, // a line for each picture follows
  FilesWouldBeReplaced,  // a line for each file follows
  ReplaceThemQuestion,
};

const std::string& BuiltInEnglishText(EnglishNotice notice);
// The notice with its "%s" filled by name.
std::string BuiltInEnglishText(EnglishNotice notice, const std::string& name);

} // namespace vexa
