#include "os/Locale.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

namespace vexa {
namespace {

// Under Wine the system locale follows LC_ALL or LANG of the process.
TEST(SystemLanguage, IsTheSystemLocaleInFourLowercaseHexDigits) {
  char expected[8];
  std::snprintf(expected, sizeof expected, "%04x", static_cast<unsigned>(GetSystemDefaultLangID()));
  EXPECT_EQ(SystemLanguageId(), expected);
}

} // namespace
} // namespace vexa
