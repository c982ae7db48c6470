// The texts behind a damaged System.ini or language file: the built-in English texts are the
// delivered ones, and what a damaged file lacks is told in ranges.
#include <gtest/gtest.h>

#include "app/BuiltInEnglish.h"
#include "app/DamagedFiles.h"
#include "app/MessageCatalogue.h"
#include "platform/IniFile.h"
#include "tests/support/TempFolder.h"

using namespace vexa;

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
  EXPECT_EQ(DamagedFilesBoxText({cases[0].file, cases[1].file}),
            "Files of vexa are damaged; what they lack is shown in English.\n"
            "\n/d/System_TR.ini: lacks the text 5"
            "\n/d/System.ini: lacks the texts 1, 3-6, 19, 21-23"
            "\n\nReplace them with the delivered files to mend them.");
}
