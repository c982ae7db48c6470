#pragma once
// Every message box and file dialog goes through one interface, called on the window thread.
// The program uses Qt's dialogs (QtDialogs); tests install ScriptedDialogs, which records
// what was asked and answers from a queue.
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace vexa {

enum class BoxIcon { None, Information, Error, Warning };
enum class BoxButtons { Ok, OkCancel };
enum class BoxAnswer { Ok, Cancel };

struct BoxRequest {
  std::string caption; // UTF-8
  std::string text;    // UTF-8
  BoxIcon icon = BoxIcon::None;
  BoxButtons buttons = BoxButtons::Ok;
  bool onTop = false;
  // The button that Enter presses: a question whose OK destroys something has Cancel.
  BoxAnswer defaultAnswer = BoxAnswer::Ok;
};

struct FileDialogRequest {
  std::string filter;       // "JPEG Image File (*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp"
  std::string defaultExt;   // "jpg" or empty
  std::string proposedName; // file name put into the dialog, or empty
};

// A line of text the user types, such as a length.
struct TextRequest {
  std::string caption;  // UTF-8
  std::string prompt;   // UTF-8
  std::string proposed; // put into the field, or empty
  // What the text typed so far would do, shown under the prompt and kept up to date as the
  // user types (UTF-8; empty shows nothing); none for a plain question.
  std::function<std::string(const std::string& typed)> describe;
};

struct FileDialogResult {
  std::string path;
  int filterIndex = 1; // 1-based, as the Windows dialogs count
};

class Dialogs {
public:
  virtual ~Dialogs() = default;
  virtual BoxAnswer MessageBox(const BoxRequest& request) = 0;
  virtual std::optional<FileDialogResult> OpenFile(const FileDialogRequest& request) = 0;
  virtual std::optional<FileDialogResult> SaveFile(const FileDialogRequest& request) = 0;
  // The text typed; nothing when cancelled.
  virtual std::optional<std::string> AskText(const TextRequest& request) = 0;
};

// The question whether to replace path, which exists: OK replaces, Cancel (the default) keeps it.
bool AskToReplace(Dialogs& dialogs, const std::string& caption, const std::string& path);

// The save dialog; when the file the choice leads to exists, AskToReplace, and on Cancel the
// dialog again. Nothing when the user cancels the dialog. target turns the choice into the
// file written (an ending added), when that is not the path chosen; the result carries it.
std::optional<FileDialogResult> ChooseFileToWrite(
    Dialogs& dialogs, const FileDialogRequest& request, const std::string& caption,
    const std::function<std::string(const FileDialogResult&)>& target = {});

// Qt's boxes and dialogs, parented to the given window.
class QtDialogs : public Dialogs {
public:
  explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }
  BoxAnswer MessageBox(const BoxRequest& request) override;
  std::optional<FileDialogResult> OpenFile(const FileDialogRequest& request) override;
  std::optional<FileDialogResult> SaveFile(const FileDialogRequest& request) override;
  std::optional<std::string> AskText(const TextRequest& request) override;

private:
  QWidget* parent_;
};

// Test double: records every request; answers boxes, file dialogs and text questions from queues
// (an empty queue answers OK and cancels file dialogs and text questions).
class ScriptedDialogs : public Dialogs {
public:
  enum class Kind { Box, Open, Save, Text };
  struct Asked {
    Kind kind;
    BoxRequest box;
    FileDialogRequest file;
    TextRequest text;
  };

  BoxAnswer MessageBox(const BoxRequest& request) override;
  std::optional<FileDialogResult> OpenFile(const FileDialogRequest& request) override;
  std::optional<FileDialogResult> SaveFile(const FileDialogRequest& request) override;
  std::optional<std::string> AskText(const TextRequest& request) override;

  void QueueBoxAnswer(BoxAnswer answer);
  void QueueFileAnswer(std::optional<FileDialogResult> answer);
  void QueueTextAnswer(std::optional<std::string> answer);
  std::vector<Asked> Asks() const;
  std::vector<BoxRequest> Boxes() const; // only the message boxes, in order
  void ClearAsks();

private:
  std::optional<FileDialogResult> NextFileAnswer(Kind kind, const FileDialogRequest& request);

  mutable std::mutex mutex_;
  std::deque<BoxAnswer> boxAnswers_;
  std::deque<std::optional<FileDialogResult>> fileAnswers_;
  std::deque<std::optional<std::string>> textAnswers_;
  std::vector<Asked> asks_;
};

} // namespace vexa
