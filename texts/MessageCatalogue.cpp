/*
 * Reads each language's interface texts from its INI file into a table of its own, then fills the
 * shown messages a file lacks: in the English table from the built-in texts, and in the others
 * from English. FillGapsFromEnglish copies whatever the English table holds at that moment, so
 * English must be read and completed first, or gaps get empty strings. Each table flags the texts
 * taken from English, and DisplayText decodes those with English's code page, not the language's
 * own.
 */
#include "texts/MessageCatalogue.h"

#include "texts/BuiltInEnglish.h"
#include "os/IniFile.h"
#include "texts/TextCodec.h"

namespace vexa {

const LanguageFile& LanguageFileOf(int languageMode) {
  static const std::array<LanguageFile, kLanguageCount> files = {{
      {"\\System.ini", "English", "Eng_"},
      {"\\System_TC.ini", "TraditionalChinese", "TC_"},
      {"\\System_JPN.ini", "Japanese", "JPN_"},
      {"\\System_SC.ini", "SimpleChinese", "SC_"},
      {"\\System_TR.ini", "Turkish", "TR_"},
      {"\\System_RUS.ini", "Russian", "RUS_"},
  }};
  // at() throws std::out_of_range for a mode outside 0..5.
  return files.at(languageMode);
}

std::string ReadText(const IniFile& ini, const std::string& section, const std::string& key) {
  std::string text = ini.ReadString(section, key);
  // A NUL inside the value marks the key as damaged; it reads as empty and is later filled like a
  // missing key.
  if (text.find('\0') != std::string::npos) text.clear();
  return text;
}

bool IsShownMessage(int number) {
  using namespace message;
  // Shown: 1, 3 to 16 and 19 to 28; 0, 2, 17, 18, and 29 and above are not.
  return number == FileMenu || (number >= LanguageMenu && number <= SaveSnapshotQuestion) ||
         (number >= MagnificationCheck && number <= DeleteAllHint);
}

std::vector<int> MessageCatalogue::ReadLanguage(int languageMode, const std::string& iniPath) {
  const LanguageFile& file = LanguageFileOf(languageMode);
  const IniFile ini(iniPath);
  Table& table = tables_.at(languageMode);
  const std::string prefix = file.prefix;
  std::vector<int> lacking;
  // Slots 1..30 are overwritten on every read, slot 0 and 31..49 never; an empty text counts as
  // lacking only for a shown message.
  for (int n = 1; n <= kMessagesRead; ++n) {
    table.texts[n] = ReadText(ini, file.section, prefix + "Message" + std::to_string(n));
    table.english[n] = languageMode == English;
    if (table.texts[n].empty() && IsShownMessage(n)) lacking.push_back(n);
  }
  table.title = ReadText(ini, file.section, prefix + "Title");
  return lacking;
}

void MessageCatalogue::FillGapsFromEnglish(int languageMode) {
  Table& table = tables_.at(languageMode);
  const Table& english = tables_.at(English);
  for (int n = 1; n <= kMessagesRead; ++n) {
    if (!IsShownMessage(n) || !table.texts[n].empty()) continue;
    table.texts[n] = english.texts[n];
    table.english[n] = true;
  }
}

void MessageCatalogue::FillEnglishGapsFromBuiltIn() {
  Table& english = tables_.at(English);
  for (int n = 1; n <= kMessagesRead; ++n) {
    if (!IsShownMessage(n) || !english.texts[n].empty()) continue;
    english.texts[n] = BuiltInEnglishText(n);
    english.english[n] = true;
  }
}

const std::string& MessageCatalogue::Text(int languageMode, int number) const {
  return tables_.at(languageMode).texts.at(number);
}

QString MessageCatalogue::DisplayText(int languageMode, int number) const {
  const Table& table = tables_.at(languageMode);
  // A text flagged as English is decoded with English's code page even in another language's
  // table.
  const int textLanguage = table.english.at(number) ? English : languageMode;
  return DecodeText(table.texts.at(number), CodePageOfLanguage(textLanguage));
}

} // namespace vexa
