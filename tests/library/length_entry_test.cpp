// Lengths as the user types them when calibrating.
#include <gtest/gtest.h>

#include "library/LengthEntry.h"

namespace vexa {
namespace {

// Text as typed, the unit assumed when the text names none, and the expected micrometres; nullopt
// means the text is rejected.
struct EntryCase {
  const char* typed;
  LengthUnit assumed;
  std::optional<double> micrometres;
};

// A bare number takes the assumed unit, so 1 with millimetres gives 1000; a typed unit overrides
// the assumed one. A comma works as decimal point. Zero, negative values, unknown units and
// trailing words are rejected.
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

TEST(LengthEntry, TypedLengthsInMicrometres) {
  for (const EntryCase& entry : kCases) {
    const std::optional<double> read = MicrometresFromText(entry.typed, entry.assumed);
    // Asserted first, so the value below is only read when one was expected.
    ASSERT_EQ(read.has_value(), entry.micrometres.has_value()) << entry.typed;
    if (read) {
      EXPECT_DOUBLE_EQ(*read, *entry.micrometres) << entry.typed;
    }
  }
}

} // namespace
} // namespace vexa
