// The texts behind a damaged System.ini or language file: the built-in English texts are the
// delivered ones, and what a damaged file lacks is told in ranges.
#include <gtest/gtest.h>

#include "texts/BuiltInEnglish.h"
#include "app/DamagedFiles.h"
#include "texts/MessageCatalogue.h"
#include "os/IniFile.h"
#include "tests/support/TempFolder.h"

using namespace vexa;

// Walks every message number the program reads. Each must have a text in the delivered System.ini,
// and the built-in text must equal it for a shown message and be empty for any other.
TEST(BuiltInEnglish, EveryShownMessageIsTheDeliveredTextAndNoOtherIsBuiltIn) {
  const IniFile delivered(test::AssetsFolder() + "/System.ini");
  for (int number = 1; number <= kMessagesRead; ++number) {
    SCOPED_TRACE(number);
    const std::string text =
        delivered.ReadString("English", "Eng_Message" + std::to_string(number));
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(BuiltInEnglishText(number), IsShownMessage(number) ? text : "");
  }
}

// The names of the numbers stand for the texts the delivered files have under them.
TEST(BuiltInEnglish, TheNamedMessagesAreTheirTexts) {
  EXPECT_EQ(BuiltInEnglishText(message::FileMenu), "&File");
  EXPECT_EQ(BuiltInEnglishText(message::AboutItem), "&About");
  EXPECT_EQ(BuiltInEnglishText(message::DownloadFinished),
            "Download finished. The pictures are ready.");
  EXPECT_EQ(BuiltInEnglishText(message::DeleteOneQuestion),
            "Delete picture %d from the microscope?");
  EXPECT_EQ(BuiltInEnglishText(message::SaveSnapshotQuestion), "Save this snapshot?");
  EXPECT_EQ(BuiltInEnglishText(message::MagnificationCheck), "Show Magnification");
  EXPECT_EQ(BuiltInEnglishText(message::DisconnectHint), "Disconnect from the microscope");
  EXPECT_EQ(BuiltInEnglishText(message::DeleteAllHint), "Delete all pictures from the microscope");
  EXPECT_FALSE(IsShownMessage(message::ImageMenu));
  EXPECT_FALSE(IsShownMessage(message::PleaseWait));
  EXPECT_FALSE(IsShownMessage(message::OperationCancelled));
}

// Casting 0 up to ReplaceThemQuestion treats the notices as numbered from 0 with no gaps, and each
// of them must have a non-empty text.
TEST(BuiltInEnglish, EveryNoticeHasItsTextAndANameFillsItsPlace) {
  for (int n = 0; n <= static_cast<int>(EnglishNotice::ReplaceThemQuestion); ++n)
    EXPECT_FALSE(BuiltInEnglishText(static_cast<EnglishNotice>(n)).empty()) << n;
  EXPECT_EQ(BuiltInEnglishText(EnglishNotice::MemoryFull), "Memory full");
  // The name is put in as given, with no space added before it, and the full stop follows its
  // closing slash.
  EXPECT_EQ(BuiltInEnglishText(EnglishNotice::CannotCreateFolder, "/c/temp_pic/"),
            "Cannot create/c/temp_pic/.");
}

// Case two traces the ranges: 1 stands alone, 3, 4, 5 and 6 fold to 3-6, 19 stays, and 21, 22 and
// 23 fold to 21-23. One number reads "the text", several read "the texts", and a true third field
// turns "English texts" into "built-in English texts".
TEST(DamagedFiles, WhatAFileLacksIsToldInRanges) {
  struct Case {
    DamagedFile file;
    const char* line;
  };
  const Case cases[] = {
      {{"/d/System_TR.ini", {5}, false},
       "vexa: /d/System_TR.ini is damaged: it lacks the text 5; English texts are shown in their place"},
      {{"/d/System.ini", {1, 3, 4, 5, 6, 19, 21, 22, 23}, true},
       "vexa: /d/System.ini is damaged: it lacks the texts 1, 3-6, 19, 21-23; built-in English "
       "texts are shown in their place"},
  };
  for (const Case& c : cases) EXPECT_EQ(DamagedFileLine(c.file), c.line);
  // The box lists the files in the order given, one line each and without the program prefix,
  // between a heading and the closing advice.
  EXPECT_EQ(DamagedFilesBoxText({cases[0].file, cases[1].file}),
            "Files of vexa are damaged; what they lack is shown in English.\n"
            "\n/d/System_TR.ini: lacks the text 5"
            "\n/d/System.ini: lacks the texts 1, 3-6, 19, 21-23"
            "\n\nReplace them with the delivered files to mend them.");
}
