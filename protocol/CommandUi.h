#pragma once
// What the command procedures change on the window. Every call is handed to the window thread
// in order; the procedure does not wait for it.
#include <optional>
#include <string>

#include "liveview/ButtonStates.h"
#include "platform/Bitmap.h"
#include "platform/Dialogs.h"

namespace vexa {

// The three texts of a picture list row: Name, Size, Zoom.
struct PictureRow {
  std::string name, size, zoom;
  bool operator==(const PictureRow&) const = default;
};

class CommandUi {
public:
  virtual ~CommandUi() = default;
  virtual void SetProgress(int value) = 0;
  virtual void ApplyButtons(ButtonSet set) = 0;
  virtual void SetControlEnabled(Control control, bool enabled) = 0;
  // Sets the window's Connected flag and updates the connect button's picture and hint.
  virtual void SetConnected(bool connected) = 0;
  // The picture list ListView1.
  virtual void ClearRows() = 0;
  virtual void AddRow(const PictureRow& row) = 0;
  virtual void RemoveRow(int row) = 0;
  // These two wait for the window thread's answer: the selected row (-1: none), the row count.
  virtual int SelectedRow() = 0;
  virtual int RowCount() = 0;
  // Upload and snapshot: these two wait for the user; nothing when cancelled.
  virtual std::optional<FileDialogResult> ChoosePictureFile() = 0;
  virtual std::optional<std::string> ChooseSnapshotFile(const std::string& proposedName) = 0;
  // Shows source stretched over the whole preview Image3.
  virtual void ShowUploadPreview(const TBitmap& source) = 0;
};

} // namespace vexa
