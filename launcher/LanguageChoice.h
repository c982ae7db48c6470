#pragma once
// The launcher's language from the system locale's language identifier.
#include <string>

namespace vexa::setup {

// 0 English, 1 Traditional Chinese, 2 Japanese, 3 Simplified Chinese, 4 Turkish, 5 Russian.
constexpr int kLauncherLanguages = 6;

// Exact text comparison with "0404", "0411", "0804", "041f", "0419"; anything else is English.
int LanguageOfLocaleId(const std::string& languageId);

} // namespace vexa::setup
