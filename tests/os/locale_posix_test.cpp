/*
 * Checks how, on POSIX, the system language id and the decimal separator follow the locale
 * environment. SystemLanguageId takes the first of LC_ALL, LC_MESSAGES and LANG that is set and
 * not empty, and gives 0409 when none is. UserDecimalSeparator follows the numeric locale and
 * gives '.' when the locale cannot be loaded. test::ScopedEnv holds a variable for its scope, and
 * nullptr means unset.
 */
#include "os/Locale.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <locale.h>

#include <string>

namespace vexa {
namespace {

struct EnvironmentCase {
  const char* lcAll;
  const char* lcMessages;
  const char* lang;
  const char* id;
};

class SystemLanguage : public testing::TestWithParam<EnvironmentCase> {};

TEST_P(SystemLanguage, TakesTheFirstSetVariable) {
  const EnvironmentCase& c = GetParam();
  test::ScopedEnv all("LC_ALL", c.lcAll), messages("LC_MESSAGES", c.lcMessages),
      lang("LANG", c.lang);
  EXPECT_EQ(SystemLanguageId(), c.id);
}

INSTANTIATE_TEST_SUITE_P(
    Variables, SystemLanguage,
    testing::Values(EnvironmentCase{"ja_JP.UTF-8", "ru_RU.UTF-8", "tr_TR.UTF-8", "0411"},
                    EnvironmentCase{nullptr, "ru_RU.UTF-8", "tr_TR.UTF-8", "0419"},
                    EnvironmentCase{"", "", "tr_TR.UTF-8", "041f"},
                    EnvironmentCase{nullptr, nullptr, "zh_CN.GB18030", "0804"},
                    EnvironmentCase{nullptr, nullptr, nullptr, "0409"}));

TEST(DecimalSeparator, FollowsTheNumericLocaleAndFallsBackToAPoint) {
  // These are cleared so that only LC_ALL decides within each block.
  test::ScopedEnv numeric("LC_NUMERIC", nullptr), lang("LANG", nullptr);
  {
    test::ScopedEnv all("LC_ALL", "C");
    EXPECT_EQ(UserDecimalSeparator(), '.');
  }
  {
    test::ScopedEnv all("LC_ALL", "no_such_locale.XYZ");
    // Even a locale that does not exist still gives '.'.
    EXPECT_EQ(UserDecimalSeparator(), '.');
  }
}

TEST(DecimalSeparator, IsACommaInAGermanLocale) {
  // Only checks whether the German locale is installed. The handle is freed at once.
  locale_t german = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", locale_t{});
  if (!german) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  freelocale(german);
  // With LC_ALL unset and LANG set to C, only LC_NUMERIC can produce the comma.
  test::ScopedEnv all("LC_ALL", nullptr), numeric("LC_NUMERIC", "de_DE.UTF-8"), lang("LANG", "C");
  EXPECT_EQ(UserDecimalSeparator(), ',');
}

} // namespace
} // namespace vexa
