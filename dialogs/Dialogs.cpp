/*
 * Implements the dialog interface twice: QtDialogs runs modal Qt message boxes, file dialogs and
 * text inputs parented to parent_, and ScriptedDialogs records each request and replies from
 * queues. AskToReplace and ChooseFileToWrite work through any Dialogs, so the save-and-confirm
 * loop runs the same way under tests. File requests carry a Windows-style filter string, which
 * QtFilters turns into Qt's name filters. Results report the chosen filter as a 1-based index into
 * that list. Each ScriptedDialogs method holds mutex_ for its whole body.
 */
#include "dialogs/Dialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>
#include <filesystem>
#include <system_error>

#include "os/UserFolders.h"

namespace vexa {
namespace {

QMessageBox::Icon QtIcon(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::Information: return QMessageBox::Information;
    case BoxIcon::Error: return QMessageBox::Critical;
    case BoxIcon::Warning: return QMessageBox::Warning;
    case BoxIcon::None: break;
  }
  // BoxIcon::None, and any value outside the switch, gives no icon.
  return QMessageBox::NoIcon;
}

// "JPEG file (*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp" as Qt's filter list, one entry a pair.
QStringList QtFilters(const std::string& filter) {
  // Example: "JPEG file (*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp" splits into four parts and yields
  // "JPEG file (*.jpg)" and "Bitmaps (*.bmp)". A trailing odd part is dropped, and an empty filter
  // yields an empty list.
  QStringList parts = QString::fromStdString(filter).split('|');
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i];
    // Semicolon-separated patterns become Qt's space-separated form, so "Pictures|*.jpg;*.jpeg"
    // gives "Pictures (*.jpg *.jpeg)"; the patterns are appended only when the description does
    // not already show them in parentheses.
    const QString patterns = QString(parts[i + 1]).replace(';', ' ');
    if (!description.contains('(' + patterns + ')')) description += " (" + patterns + ')';
    filters << description;
  }
  return filters;
}

std::optional<FileDialogResult> RunFileDialog(QWidget* parent, const FileDialogRequest& request,
                                              QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                     : QFileDialog::AnyFile);
  // ChooseFileToWrite asks, once the file that will be written is known.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  const QStringList filters = QtFilters(request.filter);
  // With no filters the dialog keeps Qt's default of all files.
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (!request.defaultExt.empty())
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExt));
  // The user's pictures folder, not the working folder (an installed vexa's holds its settings).
  const std::string pictures = PicturesFolder();
  // An empty folder leaves Qt's default directory in place.
  if (!pictures.empty()) dialog.setDirectory(QString::fromStdString(pictures));
  if (!request.proposedName.empty())
    dialog.selectFile(QString::fromStdString(request.proposedName));
  // Rejection, or acceptance with nothing selected, reads as a cancel.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  FileDialogResult result;
  result.path = dialog.selectedFiles().front().toStdString();
  // indexOf counts from 0 and gives -1 when the selected filter is not in the list, so the second
  // filter gives 2 and an unmatched one gives 0, which is clamped to 1.
  result.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  if (result.filterIndex < 1) result.filterIndex = 1;
  return result;
}

} // namespace

bool AskToReplace(Dialogs& dialogs, const std::string& caption, const std::string& path) {
  BoxRequest question{caption, path + " already exists.\nDo you want to replace it?",
                      BoxIcon::Warning, BoxButtons::OkCancel};
  // Enter keeps the existing file.
  question.defaultAnswer = BoxAnswer::Cancel;
  return dialogs.MessageBox(question) == BoxAnswer::Ok;
}

std::optional<FileDialogResult> ChooseFileToWrite(
    Dialogs& dialogs, const FileDialogRequest& request, const std::string& caption,
    const std::function<std::string(const FileDialogResult&)>& target) {
  for (;;) {
    std::optional<FileDialogResult> chosen = dialogs.SaveFile(request);
    if (!chosen) return std::nullopt;
    // target runs before the existence check, so the question names the file that will actually be
    // written, and the returned result carries that path.
    if (target) chosen->path = target(*chosen);
    std::error_code error;
    // symlink_status makes a link count as existing even when its target is missing. If the status
    // cannot be read, exists is false and the path is returned without a question. Cancel on the
    // question loops back to a new save dialog with the unchanged request.
    if (!std::filesystem::exists(std::filesystem::symlink_status(chosen->path, error)) ||
        AskToReplace(dialogs, caption, chosen->path))
      return chosen;
  }
}

BoxAnswer QtDialogs::MessageBox(const BoxRequest& request) {
  QMessageBox box(QtIcon(request.icon), QString::fromStdString(request.caption),
                  QString::fromStdString(request.text),
                  request.buttons == BoxButtons::OkCancel ? QMessageBox::Ok | QMessageBox::Cancel
                                                          : QMessageBox::Ok,
                  parent_);
  if (request.onTop) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  // A default button is set only for OK/Cancel; exec returning anything but Ok, closing the box
  // included, maps to Cancel.
  if (request.buttons == BoxButtons::OkCancel)
    box.setDefaultButton(request.defaultAnswer == BoxAnswer::Cancel ? QMessageBox::Cancel
                                                                    : QMessageBox::Ok);
  return box.exec() == QMessageBox::Ok ? BoxAnswer::Ok : BoxAnswer::Cancel;
}

std::optional<FileDialogResult> QtDialogs::OpenFile(const FileDialogRequest& request) {
  return RunFileDialog(parent_, request, QFileDialog::AcceptOpen);
}

std::optional<FileDialogResult> QtDialogs::SaveFile(const FileDialogRequest& request) {
  return RunFileDialog(parent_, request, QFileDialog::AcceptSave);
}

std::optional<std::string> QtDialogs::AskText(const TextRequest& request) {
  QInputDialog dialog(parent_);
  dialog.setWindowTitle(QString::fromStdString(request.caption));
  dialog.setInputMode(QInputDialog::TextInput);
  // The label is the prompt, then a blank line and the description of the typed text, whenever
  // describe returns non-empty text.
  const auto labelFor = [&request](const QString& typed) {
    QString label = QString::fromStdString(request.prompt);
    const std::string described = request.describe ? request.describe(typed.toStdString()) : "";
    if (!described.empty()) label += "\n\n" + QString::fromStdString(described);
    return label;
  };
  // Set from the proposed text here, because the connection below is made after setTextValue and
  // never sees that first value.
  dialog.setLabelText(labelFor(QString::fromStdString(request.proposed)));
  dialog.setTextValue(QString::fromStdString(request.proposed));
  if (request.describe)
    QObject::connect(&dialog, &QInputDialog::textValueChanged, &dialog,
                     [&](const QString& typed) { dialog.setLabelText(labelFor(typed)); });
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue().toStdString();
}

BoxAnswer ScriptedDialogs::MessageBox(const BoxRequest& request) {
  std::scoped_lock lock(mutex_);
  // Every request is recorded before any answer, even when the queue is empty; each Asked entry
  // fills only the field for its kind.
  asks_.push_back({Kind::Box, request, {}, {}});
  // An empty queue answers Ok.
  if (boxAnswers_.empty()) return BoxAnswer::Ok;
  const BoxAnswer answer = boxAnswers_.front();
  boxAnswers_.pop_front();
  return answer;
}

std::optional<FileDialogResult> ScriptedDialogs::OpenFile(const FileDialogRequest& request) {
  return NextFileAnswer(Kind::Open, request);
}

std::optional<FileDialogResult> ScriptedDialogs::SaveFile(const FileDialogRequest& request) {
  return NextFileAnswer(Kind::Save, request);
}

// Open and Save share fileAnswers_, so queued answers are used in the order of both kinds of call
// taken together. A queued nullopt is a cancel, as is an empty queue.
std::optional<FileDialogResult> ScriptedDialogs::NextFileAnswer(Kind kind,
                                                                const FileDialogRequest& request) {
  std::scoped_lock lock(mutex_);
  asks_.push_back({kind, {}, request, {}});
  if (fileAnswers_.empty()) return std::nullopt;
  auto answer = fileAnswers_.front();
  fileAnswers_.pop_front();
  return answer;
}

std::optional<std::string> ScriptedDialogs::AskText(const TextRequest& request) {
  std::scoped_lock lock(mutex_);
  asks_.push_back({Kind::Text, {}, {}, request});
  // An empty queue cancels, and so does a queued nullopt.
  if (textAnswers_.empty()) return std::nullopt;
  auto answer = textAnswers_.front();
  textAnswers_.pop_front();
  return answer;
}

void ScriptedDialogs::QueueBoxAnswer(BoxAnswer answer) {
  std::scoped_lock lock(mutex_);
  boxAnswers_.push_back(answer);
}

void ScriptedDialogs::QueueFileAnswer(std::optional<FileDialogResult> answer) {
  std::scoped_lock lock(mutex_);
  fileAnswers_.push_back(std::move(answer));
}

void ScriptedDialogs::QueueTextAnswer(std::optional<std::string> answer) {
  std::scoped_lock lock(mutex_);
  textAnswers_.push_back(std::move(answer));
}

std::vector<ScriptedDialogs::Asked> ScriptedDialogs::Asks() const {
  std::scoped_lock lock(mutex_);
  // Returns a copy taken under the lock.
  return asks_;
}

std::vector<BoxRequest> ScriptedDialogs::Boxes() const {
  std::scoped_lock lock(mutex_);
  std::vector<BoxRequest> boxes;
  for (const auto& ask : asks_)
    if (ask.kind == Kind::Box) boxes.push_back(ask.box);
  return boxes;
}

// Clears only the record; queued answers remain.
void ScriptedDialogs::ClearAsks() {
  std::scoped_lock lock(mutex_);
  asks_.clear();
}

} // namespace vexa
