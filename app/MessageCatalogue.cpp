/*
 * Maps each of the six language modes to its INI file name, section and key prefix. ReadLanguage
 * fills that language's table from a given INI path, and Text and DisplayText read the table back.
 * DisplayText decodes the stored bytes with the language's code page.
 */
#include "app/MessageCatalogue.h"

#include "platform/IniFile.h"
#include "platform/TextCodec.h"

namespace vexa {

const LanguageFile& LanguageFileOf(int languageMode) {
  // The entries are in Language order, so a mode indexes its own row; at() throws
  // std::out_of_range for any mode outside 0..5.
  static const std::array<LanguageFile, kLanguageCount> files = {{
      {"\\System.ini", "English", "Eng_"},
      {"\\System_TC.ini", "TraditionalChinese", "TC_"},
      {"\\System_JPN.ini", "Japanese", "JPN_"},
      {"\\System_SC.ini", "SimpleChinese", "SC_"},
      {"\\System_TR.ini", "Turkish", "TR_"},
      {"\\System_RUS.ini", "Russian", "RUS_"},
  }};
  return files.at(languageMode);
}

void MessageCatalogue::ReadLanguage(int languageMode, const std::string& iniPath) {
  const LanguageFile& file = LanguageFileOf(languageMode);
  const TIniFile ini(iniPath);
  Table& table = tables_.at(languageMode);
  const std::string prefix = file.prefix;
  // Slots 1..30 of the 50 are filled and slot 0 is never written; for Japanese the keys run
  // "JPN_Message1".."JPN_Message30" in section "Japanese".
  for (int n = 1; n <= kMessagesRead; ++n)
    table.texts[n] = ini.ReadString(file.section, prefix + "Message" + std::to_string(n));
  table.title = ini.ReadString(file.section, prefix + "Title");
}

const std::string& MessageCatalogue::Text(int languageMode, int number) const {
  // Numbers 31..49 give an empty string, and 50 or more throws out_of_range.
  return tables_.at(languageMode).texts.at(number);
}

QString MessageCatalogue::DisplayText(int languageMode, int number) const {
  return DecodeText(Text(languageMode, number), CodePageOfLanguage(languageMode));
}

} // namespace vexa
