// Message texts with printf-like sequences, filled without ever using them as a format.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "texts/MessageFormat.h"

namespace vexa {
namespace {

struct NumberCase {
  std::string text;
  uint32_t number;
  std::string expected;
};

// Only the first d, i or u conversion is filled, and the number is printed unsigned: 0x80000000
// under %d gives 2147483648. %s, %x, %n and a precision such as %.3d are left as written, and a
// later %d still takes the number.
TEST(MessageFormatTest, FillsTheFirstWholeNumberConversionOnly) {
  // '+', ' ' and '#' are read but ignored, '-' wins over '0' so "[%-08d]" pads on the right with
  // spaces, and a width under the digit count, as %2d with 12345, leaves the digits whole.
  const std::vector<NumberCase> cases = {
      {"Delete %d?", 0x21000005, "Delete 553648133?"},
      {"Delete this picture?", 5, "Delete this picture?"},
      {"", 5, ""},
      {"%d %d", 5, "5 %d"},
      {"%s and %d", 5, "%s and 5"},
      {"%i|%u", 7, "7|%u"},
      {"%u", 0xFFFFFFFF, "4294967295"},
      {"%d", 0x80000000, "2147483648"},
      {"%ld and %hd", 9, "9 and %hd"},
      {"%lld %hhu", 9, "9 %hhu"},
      {"100%% sure: %d", 3, "100% sure: 3"},
      {"%d is 100%%", 3, "3 is 100%"},
      {"%%d %d", 3, "%d 3"},
      {"[%08d]", 123, "[00000123]"},
      {"[%8d]", 123, "[     123]"},
      {"[%-8d]", 123, "[123     ]"},
      {"[%-08d]", 123, "[123     ]"},
      {"[%+d]", 123, "[123]"},
      {"[%2d]", 12345, "[12345]"},
      {"[%#0 5u]", 1, "[00001]"},
      {"%.3d %d", 4, "%.3d 4"},
      {"%x %d", 4, "%x 4"},
      {"%n%d", 4, "%n4"},
      {"Delete %", 4, "Delete %"},
      {"Delete %l", 4, "Delete %l"},
      {"Delete %08", 4, "Delete %08"},
      {"%%", 4, "%"},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatWithNumber(c.text, c.number), c.expected);
  }
}

// 1500 a's, then "42" where "%d" was, then 1497 b's and the untouched "%s": 3001 characters, as
// long as the input.
TEST(MessageFormatTest, LongTextIsFilledWhole) {
  const std::string head(1500, 'a');
  const std::string tail(1497, 'b');
  const std::string text = head + "%d" + tail + "%s";
  const std::string shown = FormatWithNumber(text, 42);
  EXPECT_EQ(shown, head + "42" + tail + "%s");
  EXPECT_EQ(shown.size(), 3001u);
}

TEST(MessageFormatTest, HugeWidthIsBounded) {
  // A twenty-digit width is more than a 64-bit value holds; the result must stay within 4096
  // characters, all spaces but the final 7.
  const std::string shown = FormatWithNumber("%99999999999999999999d", 7);
  EXPECT_LE(shown.size(), 4096u);
  EXPECT_EQ(shown.back(), '7');
  EXPECT_EQ(shown.find_first_not_of(' '), shown.size() - 1);
}

struct PlainCase {
  std::string text;
  std::string expected;
};

// Pairs are read left to right: "%%%" becomes "%%", one '%' from the pair and the lone last '%'
// kept.
TEST(MessageFormatTest, WithoutArgumentOnlyPercentPairsChange) {
  const std::vector<PlainCase> cases = {
      {"Delete all pictures?", "Delete all pictures?"},
      {"", ""},
      {"Delete 100%% of the pictures?", "Delete 100% of the pictures?"},
      {"%%%%", "%%"},
      {"%%%", "%%"},
      {"Delete %d pictures %s?", "Delete %d pictures %s?"},
      {"%08d %n %x", "%08d %n %x"},
      {"All %", "All %"},
      {std::string(3000, 'z') + "%%", std::string(3000, 'z') + "%"},
  };
  for (const PlainCase& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    EXPECT_EQ(FormatWithoutArgument(c.text), c.expected);
  }
}

} // namespace
} // namespace vexa
