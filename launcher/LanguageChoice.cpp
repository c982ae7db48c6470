/*
 * Maps a locale's language identifier to the launcher's language number through a five-entry
 * table.
 */
#include "launcher/LanguageChoice.h"

#include <array>
#include <utility>

namespace vexa::setup {

int LanguageOfLocaleId(const std::string& languageId) {
  // Matching is exact and case-sensitive, so "041F" yields 0, English.
  static constexpr std::array<std::pair<const char*, int>, 5> kTable{
      {{"0404", 1}, {"0411", 2}, {"0804", 3}, {"041f", 4}, {"0419", 5}}};
  for (const auto& [id, language] : kTable) {
    if (languageId == id) return language;
  }
  return 0;
}

} // namespace vexa::setup
