/*
 * Tests converting text between UTF-8 and legacy code pages chosen by a language mode, together
 * with UTF-8 validation and Latin-1 reading. Parameterised suites cover four areas. A sample for
 * each language mode must round-trip through its code page's bytes. Undecodable bytes must become
 * U+FFFD. Characters a code page lacks must become '?'. A table of byte sequences checks which
 * ones count as well-formed UTF-8.
 */
#include "os/CodePage.h"

#include <gtest/gtest.h>

#include <string>

namespace vexa {
namespace {

struct LanguageSample {
  // Modes 0 to 5 each have a sample below; other modes fall back to 1252, as the last tests show.
  int languageMode;
  int codePage;
  std::string utf8Sample;
  std::string legacyBytes; // the sample in the code page
};

class CodePageRoundTrip : public testing::TestWithParam<LanguageSample> {};

TEST_P(CodePageRoundTrip, EncodesToTheLegacyBytesAndDecodesBack) {
  const LanguageSample& s = GetParam();
  ASSERT_EQ(CodePageOfLanguage(s.languageMode), s.codePage);
  const std::string bytes = Utf8ToCodePage(s.utf8Sample, s.codePage);
  EXPECT_EQ(bytes, s.legacyBytes);
  // The legacy bytes must not pass as UTF-8, so that validity can tell the two encodings apart.
  EXPECT_FALSE(IsValidUtf8(bytes));
  // Decoding the bytes must give back exactly the original UTF-8 sample.
  EXPECT_EQ(CodePageToUtf8(bytes, s.codePage), s.utf8Sample);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, CodePageRoundTrip,
    testing::Values(LanguageSample{0, 1252, "Caf\u00e9 \u20ac", "Caf\xE9 \x80"},
                    LanguageSample{1, 950, "\u4e2d\u6587", "\xA4\xA4\xA4\xE5"},
                    LanguageSample{2, 932, "\u65e5\u672c\u8a9e", "\x93\xFA\x96\x7B\x8C\xEA"},
                    LanguageSample{3, 936, "\u4e2d\u6587", "\xD6\xD0\xCE\xC4"},
                    LanguageSample{4, 1254, "\u015f\u0131\u011f", "\xFE\xFD\xF0"},
                    LanguageSample{5, 1251, "\u041f\u0440\u0438\u0432\u0435\u0442",
                                   "\xCF\xF0\xE8\xE2\xE5\xF2"}));

struct ConversionCase {
  const char* what;
  int codePage;
  std::string input;
  std::string expected;
};

class UndecodableBytes : public testing::TestWithParam<ConversionCase> {};

// Each undecodable byte, including a lead byte with nothing after it, becomes one U+FFFD, and the
// ASCII around it is kept.
TEST_P(UndecodableBytes, BecomeReplacementCharacters) {
  EXPECT_EQ(CodePageToUtf8(GetParam().input, GetParam().codePage), GetParam().expected)
      << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UndecodableBytes,
    testing::Values(ConversionCase{"unassigned in 1252", 1252,
                                   "a\x81"
                                   "b",
                                   "a\uFFFDb"},
                    ConversionCase{"unassigned in 1251", 1251,
                                   "a\x98"
                                   "b",
                                   "a\uFFFDb"},
                    ConversionCase{"unassigned in 1254", 1254, "\x9E", "\uFFFD"},
                    ConversionCase{"lone Big5 lead byte at the end", 950, "a\xA4", "a\uFFFD"},
                    ConversionCase{"lone Shift-JIS lead byte at the end", 932, "\x93", "\uFFFD"}));

class MissingCharacters : public testing::TestWithParam<ConversionCase> {};

TEST_P(MissingCharacters, BecomeQuestionMarksNotLookAlikes) {
  EXPECT_EQ(Utf8ToCodePage(GetParam().input, GetParam().codePage), GetParam().expected)
      << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MissingCharacters,
    testing::Values(ConversionCase{"Chinese in 1252", 1252,
                                   "a\u4e2d"
                                   "b",
                                   "a?b"},
                    ConversionCase{"dotted capital I in 1252", 1252, "\u0130", "?"},
                    ConversionCase{"L with stroke in 1252", 1252, "\u0141", "?"},
                    ConversionCase{"Latin in 1251", 1251, "\u00e9", "?"}));

struct Utf8Case {
  std::string bytes;
  bool valid;
};

class Utf8Validity : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Validity, AcceptsOnlyWellFormedSequences) {
  // Empty and ASCII input are valid. Cut-short, over-long, surrogate and out-of-range sequences
  // are invalid, and so are lone continuation bytes, a sequence broken by ASCII, and 0xFF.
  EXPECT_EQ(IsValidUtf8(GetParam().bytes), GetParam().valid);
}

INSTANTIATE_TEST_SUITE_P(Sequences, Utf8Validity,
                         testing::Values(Utf8Case{"", true}, Utf8Case{"plain ascii", true},
                                         Utf8Case{"\xC3\xA9", true}, Utf8Case{"\xE4\xB8\xAD", true},
                                         Utf8Case{"\xF0\x9F\x98\x80", true},
                                         Utf8Case{"\xC3", false},
                                         Utf8Case{"\xC0\xAF", false} /* over-long */,
                                         Utf8Case{"\xE0\x80\xAF", false} /* over-long */,
                                         Utf8Case{"\xED\xA0\x80", false} /* surrogate */,
                                         Utf8Case{"\xF4\x90\x80\x80", false} /* past U+10FFFF */,
                                         Utf8Case{"\x80", false},
                                         Utf8Case{"\xE4\xB8"
                                                  "a",
                                                  false},
                                         Utf8Case{"\xFF", false}));

TEST(CodePage, UnknownLanguageModeUsesTheEnglishCodePage) {
  EXPECT_EQ(CodePageOfLanguage(-1), 1252);
  EXPECT_EQ(CodePageOfLanguage(6), 1252);
}

TEST(CodePage, Latin1ReadingKeepsEachByteAsOneCharacter) {
  // Each byte becomes the code point of the same value, so 0x80 becomes U+0080, not the euro sign
  // that code page 1252 maps it to above.
  EXPECT_EQ(Latin1ToUtf8("a\xE9\x80"), "a\u00e9\u0080");
}

} // namespace
} // namespace vexa
