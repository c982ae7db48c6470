/*
 * Checks that texts convert between Qt strings and the legacy bytes of a language's code page,
 * that valid UTF-8 comes through unchanged whatever the code page, and what stands in for bytes or
 * characters that cannot be converted.
 */
#include "texts/TextCodec.h"

#include <gtest/gtest.h>

#include <string>

namespace vexa {
namespace {

TEST(TextCodec, DecodesAndEncodesInTheCodePageOfTheLanguage) {
  const QString text = QString::fromUtf8("\u041f\u0440\u0438\u0432\u0435\u0442");
  const std::string legacy = "\xCF\xF0\xE8\xE2\xE5\xF2";
  EXPECT_EQ(EncodeText(text, CodePageOfLanguage(5)), legacy);
  EXPECT_EQ(DecodeText(legacy, CodePageOfLanguage(5)), text);
}

TEST(TextCodec, ValidUtf8PassesThroughInEveryCodePage) {
  const std::string utf8 = "\u65e5\u672c\u8a9e \u0130stanbul \u041c\u043e\u0441\u043a\u0432\u0430";
  // Modes 0 to 5 are every language the catalogue has.
  for (int mode = 0; mode < 6; ++mode)
    EXPECT_EQ(DecodeText(utf8, CodePageOfLanguage(mode)).toStdString(), utf8) << mode;
}

TEST(TextCodec, UndecodableBytesBecomeReplacementCharacters) {
  EXPECT_EQ(DecodeText("a\x81"
                       "b",
                       1252),
            QString::fromUtf8("a\uFFFDb"));
}

TEST(TextCodec, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  EXPECT_EQ(EncodeText(QString::fromUtf8("a\u4e2db"), 1252), "a?b");
}

} // namespace
} // namespace vexa
