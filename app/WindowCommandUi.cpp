/*
 * Forwards the command procedures' window changes to the window thread. Setters Post a lambda and
 * return at once. Queries use Invoke with a default value of -1, 0 or nullopt, and return the
 * result computed on the window thread. Each lambda works on form_, so the form must outlive any
 * pending work.
 */
#include "app/WindowCommandUi.h"

#include <QProgressBar>
#include <QTreeWidget>

#include "app/Unit1.h"

namespace vexa {

void WindowCommandUi::SetProgress(int value) {
  form_.Hand().Post([this, value] { form_.ProgressBar1->setValue(value); });
}

// A procedure's buttons apply only while a device is connected: one that ends after the device
// has gone leaves the disconnected state alone.
void WindowCommandUi::ApplyButtons(ButtonSet set) {
  form_.Hand().Post([this, set] {
    if (form_.Connected()) form_.ApplyButtons(set);
  });
}

void WindowCommandUi::SetControlEnabled(Control control, bool enabled) {
  form_.Hand().Post([this, control, enabled] {
    // Like ApplyButtons, the change is skipped once the device is no longer connected.
    if (form_.Connected()) form_.SetControlEnabled(control, enabled);
  });
}

void WindowCommandUi::SetConnected(bool connected) {
  form_.Hand().Post([this, connected] { form_.SetConnected(connected); });
}

void WindowCommandUi::ClearRows() {
  form_.Hand().Post([this] { form_.ListView1->clear(); });
}

void WindowCommandUi::AddRow(const PictureRow& row) {
  form_.Hand().Post([this, row] {
    // The new item is appended as the last top-level row, and the list owns it.
    new QTreeWidgetItem(form_.ListView1, {QString::fromStdString(row.name),
                                          QString::fromStdString(row.size),
                                          QString::fromStdString(row.zoom)});
  });
}

void WindowCommandUi::RemoveRow(int row) {
  // takeTopLevelItem gives null for a row out of range, and deleting null does nothing.
  form_.Hand().Post([this, row] { delete form_.ListView1->takeTopLevelItem(row); });
}

int WindowCommandUi::SelectedRow() {
  return form_.Hand().Invoke<int>([this] { return form_.SelectedRow(); }, -1);
}

int WindowCommandUi::RowCount() {
  return form_.Hand().Invoke<int>([this] { return form_.ListView1->topLevelItemCount(); }, 0);
}

std::optional<FileDialogResult> WindowCommandUi::ChoosePictureFile() {
  return form_.Hand().Invoke<std::optional<FileDialogResult>>(
      [this] {
        return form_.Boxes().OpenFile(
            {"JPEG Image File (*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp", "", ""});
      },
      std::nullopt);
}

std::optional<std::string> WindowCommandUi::ChooseSnapshotFile(const std::string& proposedName) {
  return form_.Hand().Invoke<std::optional<std::string>>(
      [this, &proposedName]() -> std::optional<std::string> {
        const auto chosen = form_.Boxes().SaveFile({"", "", proposedName});
        if (!chosen) return std::nullopt;
        // Only the chosen path is returned; the dialog's other results are dropped.
        return chosen->path;
      },
      std::nullopt);
}

void WindowCommandUi::ShowUploadPreview(const TBitmap& source) {
  form_.Hand().Post([this, source] { form_.ShowStretchedInPreview(source); });
}

} // namespace vexa
