/*
 * Maps a POSIX locale name to a four-digit Windows language identifier. The name is split into a
 * lowercase language and an uppercase territory. The table is scanned in order: an entry with the
 * same language and territory wins. Otherwise the first entry of that language is used, and a
 * language not in the table gives kFallbackId.
 */
#include "os/Locale.h"

#include <string_view>

namespace vexa {

namespace {

struct LocaleLanguage {
  std::string_view name; // language_TERRITORY
  std::string_view id;   // Windows language identifier
};

// The first entry of a language is its primary locale, used for a bare language name and for
// a territory not listed.
constexpr LocaleLanguage kLocaleLanguages[] = {
    {"en_US", "0409"}, {"en_GB", "0809"}, {"en_AU", "0c09"}, {"en_CA", "1009"}, {"en_NZ", "1409"},
    {"en_IE", "1809"}, {"en_ZA", "1c09"}, {"en_IN", "4009"}, {"zh_CN", "0804"}, {"zh_TW", "0404"},
    {"zh_HK", "0c04"}, {"zh_SG", "1004"}, {"zh_MO", "1404"}, {"ja_JP", "0411"}, {"ko_KR", "0412"},
    {"tr_TR", "041f"}, {"ru_RU", "0419"}, {"de_DE", "0407"}, {"de_CH", "0807"}, {"de_AT", "0c07"},
    {"de_LU", "1007"}, {"fr_FR", "040c"}, {"fr_BE", "080c"}, {"fr_CA", "0c0c"}, {"fr_CH", "100c"},
    {"es_ES", "0c0a"}, {"es_MX", "080a"}, {"es_CO", "240a"}, {"es_AR", "2c0a"}, {"es_CL", "340a"},
    {"es_US", "540a"}, {"it_IT", "0410"}, {"it_CH", "0810"}, {"pt_BR", "0416"}, {"pt_PT", "0816"},
    {"nl_NL", "0413"}, {"nl_BE", "0813"}, {"pl_PL", "0415"}, {"ar_SA", "0401"}, {"ar_EG", "0c01"},
    {"bg_BG", "0402"}, {"ca_ES", "0403"}, {"cs_CZ", "0405"}, {"da_DK", "0406"}, {"el_GR", "0408"},
    {"fi_FI", "040b"}, {"he_IL", "040d"}, {"hu_HU", "040e"}, {"is_IS", "040f"}, {"nb_NO", "0414"},
    {"no_NO", "0414"}, {"nn_NO", "0814"}, {"ro_RO", "0418"}, {"hr_HR", "041a"}, {"sk_SK", "041b"},
    {"sq_AL", "041c"}, {"sv_SE", "041d"}, {"sv_FI", "081d"}, {"th_TH", "041e"}, {"ur_PK", "0420"},
    {"id_ID", "0421"}, {"uk_UA", "0422"}, {"be_BY", "0423"}, {"sl_SI", "0424"}, {"et_EE", "0425"},
    {"lv_LV", "0426"}, {"lt_LT", "0427"}, {"fa_IR", "0429"}, {"vi_VN", "042a"}, {"hy_AM", "042b"},
    {"eu_ES", "042d"}, {"mk_MK", "042f"}, {"af_ZA", "0436"}, {"ka_GE", "0437"}, {"hi_IN", "0439"},
    {"ms_MY", "043e"}, {"kk_KZ", "043f"}, {"sw_KE", "0441"}, {"uz_UZ", "0443"}, {"bn_IN", "0445"},
    {"ta_IN", "0449"},
};

// This is the identifier used for "C", "POSIX", an empty name and any language not in the table.
constexpr std::string_view kFallbackId = "0409";

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

struct LocaleParts {
  std::string language;  // lower case
  std::string territory; // upper case, may be empty
};

// "zh_TW.UTF-8@mod" -> {"zh", "TW"}; "-" is taken as "_".
LocaleParts PartsOf(const std::string& localeName) {
  // An encoding or modifier is dropped first, so "zh_TW.UTF-8@mod" is read as "zh_TW".
  const std::string_view name =
      std::string_view(localeName).substr(0, localeName.find_first_of(".@"));
  const size_t underscore = name.find_first_of("_-");
  LocaleParts parts;
  // With no separator, the whole name is the language and the territory stays empty.
  for (char c : name.substr(0, underscore)) parts.language += Lower(c);
  if (underscore != std::string_view::npos)
    for (char c : name.substr(underscore + 1)) parts.territory += Upper(c);
  return parts;
}

// Every table name is two letters, '_' and a territory, so only two-letter languages can match.
std::string_view LanguageOf(std::string_view entryName) { return entryName.substr(0, 2); }
std::string_view TerritoryOf(std::string_view entryName) { return entryName.substr(3); }

} // namespace

std::string LanguageIdOfLocaleName(const std::string& localeName) {
  const LocaleParts parts = PartsOf(localeName);
  const LocaleLanguage* primary = nullptr;
  for (const LocaleLanguage& entry : kLocaleLanguages) {
    if (LanguageOf(entry.name) != parts.language) continue;
    // Exact matches: "zh-hk" reads as zh and HK and gives "0c04", and "pt_PT" gives "0816".
    if (TerritoryOf(entry.name) == parts.territory) return std::string(entry.id);
    if (!primary) primary = &entry;
  }
  // Fallbacks: "de_LI" gets de_DE's "0407", a bare "fr" gets "040c", and "C" gets "0409".
  return std::string(primary ? primary->id : kFallbackId);
}

} // namespace vexa
