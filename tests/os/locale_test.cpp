/*
 * Checks the table that maps a POSIX locale name to a Windows language identifier written as four
 * lowercase hex digits. A codeset after '.' and a modifier after '@' are ignored, and a hyphen
 * with a lowercase country is accepted. A bare language, or a known language with an unknown
 * country such as de_XX, gives that language's primary locale. C, POSIX, the empty name and any
 * unknown language give 0409.
 */
#include "os/Locale.h"

#include <gtest/gtest.h>

#include <string>

namespace vexa {
namespace {

struct LocaleCase {
  const char* localeName;
  const char* id;
};

class LocaleMapping : public testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleMapping, GivesTheWindowsLanguageIdentifier) {
  // The locale name is printed on failure, so the failing row can be seen.
  EXPECT_EQ(LanguageIdOfLocaleName(GetParam().localeName), GetParam().id) << GetParam().localeName;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LocaleMapping,
    testing::Values(
        LocaleCase{"zh_TW", "0404"}, LocaleCase{"ja_JP", "0411"}, LocaleCase{"zh_CN", "0804"},
        LocaleCase{"tr_TR", "041f"}, LocaleCase{"ru_RU", "0419"}, LocaleCase{"zh_HK", "0c04"},
        LocaleCase{"zh_SG", "1004"}, LocaleCase{"en_US", "0409"}, LocaleCase{"en_GB", "0809"},
        LocaleCase{"de_DE", "0407"}, LocaleCase{"fr_FR", "040c"}, LocaleCase{"es_ES", "0c0a"},
        LocaleCase{"it_IT", "0410"}, LocaleCase{"ko_KR", "0412"}, LocaleCase{"pt_BR", "0416"},
        LocaleCase{"nl_NL", "0413"}, LocaleCase{"pl_PL", "0415"}, LocaleCase{"uk_UA", "0422"},
        // codeset and modifier do not count
        LocaleCase{"zh_TW.UTF-8", "0404"}, LocaleCase{"ja_JP.eucJP", "0411"},
        LocaleCase{"tr_TR.ISO-8859-9@euro", "041f"}, LocaleCase{"ru_RU@cyrillic", "0419"},
        LocaleCase{"zh-tw", "0404"},
        // a bare language is its primary locale
        LocaleCase{"ja", "0411"}, LocaleCase{"ru", "0419"}, LocaleCase{"tr", "041f"},
        LocaleCase{"de", "0407"}, LocaleCase{"zh", "0804"}, LocaleCase{"de_XX", "0407"},
        // anything unknown is English (United States)
        LocaleCase{"C", "0409"}, LocaleCase{"POSIX", "0409"}, LocaleCase{"C.UTF-8", "0409"},
        LocaleCase{"", "0409"}, LocaleCase{"xx_YY", "0409"}),
    [](const testing::TestParamInfo<LocaleCase>& info) {
      // Cases are named by index, because names such as "zh_TW.UTF-8" hold characters that gtest
      // does not allow in test names.
      return "case" + std::to_string(info.index);
    });

} // namespace
} // namespace vexa
