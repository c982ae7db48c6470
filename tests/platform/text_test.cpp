/*
 * Checks the text conversion between Unicode and the legacy code page of each language mode, and
 * the UTF-8 check that decides whether bytes are converted at all. Each language mode is mapped to
 * a code page, its sample is encoded to known bytes and decoded back, and the bytes must not pass
 * as UTF-8. Other tests cover valid UTF-8 passing through unchanged, replacement characters for
 * bytes that cannot be decoded, question marks for characters that cannot be encoded, and the
 * fallback for unknown modes.
 */
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <string>

namespace vexa {
namespace {

// One language mode with its expected code page and the same text as UTF-8 and as bytes in that
// code page.
struct LanguageSample {
  int languageMode;
  int codePage;
  const char* utf8Sample;
  std::string legacyBytes;  // the sample in the code page
};

class CodePageRoundTrip : public testing::TestWithParam<LanguageSample> {};

TEST_P(CodePageRoundTrip, EncodesToTheLegacyBytesAndDecodesBack) {
  const LanguageSample& s = GetParam();
  ASSERT_EQ(CodePageOfLanguage(s.languageMode), s.codePage);
  const QString text = QString::fromUtf8(s.utf8Sample);
  const std::string bytes = EncodeText(text, s.codePage);
  EXPECT_EQ(bytes, s.legacyBytes);
  // If the legacy bytes were valid UTF-8, DecodeText would return them unchanged, and the round
  // trip below would not show that the code page was used.
  EXPECT_FALSE(IsValidUtf8(bytes));
  EXPECT_EQ(DecodeText(bytes, s.codePage), text);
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

TEST(TextCodec, ValidUtf8PassesThroughInEveryCodePage) {
  // Mixes scripts from several code pages, so no single code page could encode all of it; only the
  // pass-through of valid UTF-8 can return it whole.
  const std::string utf8 = "\u65e5\u672c\u8a9e \u0130stanbul \u041c\u043e\u0441\u043a\u0432\u0430";
  // Modes 0 to 5 are the six modes in the round-trip cases above.
  for (int mode = 0; mode < 6; ++mode)
    EXPECT_EQ(DecodeText(utf8, CodePageOfLanguage(mode)).toStdString(), utf8) << mode;
}

TEST(TextCodec, UndecodableBytesBecomeReplacementCharacters) {
  // 0x81 is unassigned in 1252; a lone Big5 lead byte at the end is incomplete.
  EXPECT_EQ(DecodeText("a\x81" "b", 1252), QString::fromUtf8("a\uFFFDb"));
  // The trailing lead byte has no second byte, so the whole incomplete sequence becomes one
  // replacement character.
  EXPECT_EQ(DecodeText("a\xA4", 950), QString::fromUtf8("a\uFFFD"));
}

TEST(TextCodec, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  // The Chinese character has no byte in code page 1252, so it becomes a single '?' and the ASCII
  // around it is kept.
  EXPECT_EQ(EncodeText(QString::fromUtf8("a\u4e2db"), 1252), "a?b");
}

struct Utf8Case {
  std::string bytes;
  bool valid;
};

class Utf8Validity : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Validity, AcceptsOnlyWellFormedSequences) {
  EXPECT_EQ(IsValidUtf8(GetParam().bytes), GetParam().valid);
}

// Besides the marked cases, these cover a truncated sequence, a stray continuation byte, a
// sequence cut off by ASCII, and a byte that never occurs in UTF-8; the empty string counts as
// valid.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8Validity,
    testing::Values(Utf8Case{"", true}, Utf8Case{"plain ascii", true},
                    Utf8Case{"\xC3\xA9", true}, Utf8Case{"\xE4\xB8\xAD", true},
                    Utf8Case{"\xF0\x9F\x98\x80", true}, Utf8Case{"\xC3", false},
                    Utf8Case{"\xC0\xAF", false} /* over-long */,
                    Utf8Case{"\xE0\x80\xAF", false} /* over-long */,
                    Utf8Case{"\xED\xA0\x80", false} /* surrogate */,
                    Utf8Case{"\xF4\x90\x80\x80", false} /* past U+10FFFF */,
                    Utf8Case{"\x80", false}, Utf8Case{"\xE4\xB8" "a", false},
                    Utf8Case{"\xFF", false}));

TEST(TextCodec, UnknownLanguageModeUsesTheEnglishCodePage) {
  // Values on both sides of the range 0 to 5 fall back to 1252.
  EXPECT_EQ(CodePageOfLanguage(-1), 1252);
  EXPECT_EQ(CodePageOfLanguage(6), 1252);
}

} // namespace
} // namespace vexa
