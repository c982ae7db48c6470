#pragma once
// The interface texts of the six languages, numbered 1..30 (room for 50), and each language's
// title. Texts are the bytes of the INI files; DisplayText decodes them for the screen. A text
// that a language file lacks is taken from English, and an English text that System.ini lacks
// from the built-in English one, so that no menu, check box, hint or box the window shows is
// left without its text.
#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace vexa {

class IniFile;

constexpr int kLanguageCount = 6;
constexpr int kMessageSlots = 50;
constexpr int kMessagesRead = 30;

enum Language : uint8_t {
  English,
  TraditionalChinese,
  Japanese,
  SimplifiedChinese,
  Turkish,
  Russian
};

// Where a language's texts live: file, section, key prefix.
struct LanguageFile {
  const char* fileName; // appended to the working directory: "\System_TC.ini"
  const char* section;
  const char* prefix; // keys are prefix + "Message" + n, and prefix + "Title"
};

const LanguageFile& LanguageFileOf(int languageMode);

// The text of a key; empty when it is missing or damaged (a NUL character in it, which no text
// holds).
std::string ReadText(const IniFile& ini, const std::string& section, const std::string& key);

// The messages the window shows: the menus 1 and 3..6, the boxes 7..16, the check boxes 19 and
// 20 and the hints 21..28 (2 names the hidden menu; 17, 18, 29 and 30 are not shown).
bool IsShownMessage(int number);

class MessageCatalogue {
public:
  struct Table {
    std::array<std::string, kMessageSlots> texts;
    // Set where a text was taken from English: it is decoded as English.
    std::array<bool, kMessageSlots> english{};
    std::string title;
  };

  // Fills table languageMode from an INI file: Message1..30 in order, then the title. Gives the
  // numbers of the shown messages that the file lacks (absent or empty), in order.
  std::vector<int> ReadLanguage(int languageMode, const std::string& iniPath);
  // Each shown message that table languageMode lacks becomes the English one.
  void FillGapsFromEnglish(int languageMode);
  // Each shown message that the English table lacks becomes the built-in English one.
  void FillEnglishGapsFromBuiltIn();

  const std::string& Text(int languageMode, int number) const;
  const std::string& Title(int languageMode) const { return tables_.at(languageMode).title; }
  QString DisplayText(int languageMode, int number) const;

private:
  std::array<Table, kLanguageCount> tables_;
};

// The current language: written by the window thread only, read by the workers when they show a
// box.
class CurrentLanguage {
public:
  int Get() const { return mode_.load(std::memory_order_relaxed); }
  void Set(int mode) { mode_.store(static_cast<uint8_t>(mode), std::memory_order_relaxed); }

private:
  std::atomic<uint8_t> mode_{English};
};

} // namespace vexa
