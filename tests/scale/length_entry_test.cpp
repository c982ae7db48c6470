// Lengths as the user types them when calibrating.
#include <gtest/gtest.h>

#include "scale/LengthEntry.h"

namespace vexa {
namespace {

// One typed length, the unit assumed when none is typed, and the expected micrometres, or nothing
// where the entry is refused.
struct EntryCase {
  const char* typed;
  LengthUnit assumed;
  std::optional<double> micrometres;
};

// Micrometres may be typed with the micro sign, Greek mu, "um" or the Russian spelling, with or
// without a space. A bare number takes the assumed unit, so "1" in millimetres is 1000. Zero,
// negatives, a second decimal point, unknown units and extra words are refused.
const EntryCase kCases[] = {
    {"250", LengthUnit::Micrometre, 250.0},
    {"1", LengthUnit::Millimetre, 1000.0},
    {"250 \xC2\xB5m", LengthUnit::Millimetre, 250.0}, // micro sign
    {"250\xCE\xBCm", LengthUnit::Millimetre, 250.0},  // Greek mu, no space
    {"250 um", LengthUnit::Millimetre, 250.0},
    {"0.25 mm", LengthUnit::Micrometre, 250.0},
    {"0,25 mm", LengthUnit::Micrometre, 250.0},
    {" 1.5mm ", LengthUnit::Micrometre, 1500.0},
    {"10 \xD0\xBC\xD0\xBA\xD0\xBC", LengthUnit::Millimetre, 10.0}, // Russian
    {"2 \xD0\xBC\xD0\xBC", LengthUnit::Micrometre, 2000.0},
    {".5 mm", LengthUnit::Micrometre, 500.0},
    {"", LengthUnit::Micrometre, std::nullopt},
    {"mm", LengthUnit::Micrometre, std::nullopt},
    {"0 mm", LengthUnit::Micrometre, std::nullopt},
    {"-1 mm", LengthUnit::Micrometre, std::nullopt},
    {"1.2.3 mm", LengthUnit::Micrometre, std::nullopt},
    {"1 cm", LengthUnit::Micrometre, std::nullopt},
    {"a quarter", LengthUnit::Micrometre, std::nullopt},
    {"1 mm and more", LengthUnit::Micrometre, std::nullopt},
};

// MicrometresFromText returns an empty optional for every refused entry, and that presence must
// match the expectation before the values are compared.
TEST(LengthEntry, TypedLengthsInMicrometres) {
  for (const EntryCase& entry : kCases) {
    const std::optional<double> read = MicrometresFromText(entry.typed, entry.assumed);
    ASSERT_EQ(read.has_value(), entry.micrometres.has_value()) << entry.typed;
    if (read) {
      EXPECT_DOUBLE_EQ(*read, *entry.micrometres) << entry.typed;
    }
  }
}

// A separator that may group thousands as well as start decimals makes the length ambiguous:
// refused as such, not read one way or the other ("1,000 um" was once 1 um).
struct StatusCase {
  const char* typed;
  LengthEntryStatus status;
  double micrometres;
};

// A lone comma or point followed by exactly three digits after a non-zero integer part could group
// thousands, so it is refused, as is any mix of both separators. A zero or missing integer part,
// as in "0,250" or ",125", or a fractional part of other than three digits reads as decimals. An
// unknown unit makes "1,000 cm" unreadable rather than ambiguous. The micrometre field is checked
// only for Read.
const StatusCase kStatusCases[] = {
    {"1,000 um", LengthEntryStatus::Ambiguous, 0},
    {"1.000 um", LengthEntryStatus::Ambiguous, 0},
    {"1.000,5", LengthEntryStatus::Ambiguous, 0},
    {"1,000.5 um", LengthEntryStatus::Ambiguous, 0},
    {"1,000,000 um", LengthEntryStatus::Ambiguous, 0},
    {"250.000 um", LengthEntryStatus::Ambiguous, 0},
    {"1000 um", LengthEntryStatus::Read, 1000},
    {"0,250 mm", LengthEntryStatus::Read, 250},
    {"0.125 mm", LengthEntryStatus::Read, 125},
    {"1,25 mm", LengthEntryStatus::Read, 1250},
    {"1,0000 mm", LengthEntryStatus::Read, 1000},
    {"12,5", LengthEntryStatus::Read, 12.5},
    {",125 mm", LengthEntryStatus::Read, 125},
    {"1,000 cm", LengthEntryStatus::Unreadable, 0},
    {"a quarter", LengthEntryStatus::Unreadable, 0},
};

TEST(LengthEntry, AmbiguousSeparatorsAreRefusedAsSuch) {
  for (const StatusCase& entry : kStatusCases) {
    const LengthEntry read = ReadLengthEntry(entry.typed, LengthUnit::Micrometre);
    EXPECT_EQ(read.status, entry.status) << entry.typed;
    if (entry.status == LengthEntryStatus::Read) {
      EXPECT_DOUBLE_EQ(read.micrometres, entry.micrometres) << entry.typed;
    }
    // MicrometresFromText yields a value exactly for entries ReadLengthEntry reads, so an
    // ambiguous entry gives it nothing as well.
    EXPECT_EQ(MicrometresFromText(entry.typed, LengthUnit::Micrometre).has_value(),
              entry.status == LengthEntryStatus::Read)
        << entry.typed;
  }
}

} // namespace
} // namespace vexa
