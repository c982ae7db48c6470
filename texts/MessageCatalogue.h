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

// The numbers of the messages the program uses, as the language files number them (Message1 ..
// Message30); 29 and 30 are not used.
namespace message {
enum Number : int {
  FileMenu = 1,
  ImageMenu = 2,
  LanguageMenu = 3,
  HelpMenu = 4,
  ExitItem = 5,
  AboutItem = 6,
  DownloadFinished = 7,
  NoPictures = 8,
  NoPictureList = 9,
  DeleteAllQuestion = 10, // "%%" stands for "%"
  UnreadablePicture = 11,
  UploadFinished = 12,
  DeleteOneQuestion = 13, // "%d" stands for the picture's number
  Connected = 14,
  NoMicroscope = 15,
  SaveSnapshotQuestion = 16,
  PleaseWait = 17,         // not shown
  OperationCancelled = 18, // not shown
  MagnificationCheck = 19,
  RulerCheck = 20,
  ConnectHint = 21,
  DisconnectHint = 22,
  UploadHint = 23,
  DownloadHint = 24,
  SaveHint = 25,
  SaveAllHint = 26,
  DeleteHint = 27,
  DeleteAllHint = 28,
};
} // namespace message

// The text of a key; empty when it is missing or damaged (a NUL character in it, which no text
// holds).
std::string ReadText(const IniFile& ini, const std::string& section, const std::string& key);

// The messages the window shows: the menus and items but the hidden Image menu, the boxes
// (DownloadFinished .. SaveSnapshotQuestion), the check boxes and the hints; PleaseWait,
// OperationCancelled, 29 and 30 are not shown.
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
