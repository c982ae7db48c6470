/*
 * Implements CommandUi over a TForm1: every change is routed through the form's window thread
 * (Hand()). The object holds only a reference, so the form must outlive it and all the work it
 * posts.
 */
#pragma once
// The command procedures' window changes, each handed to the window thread in order.
#include "protocol/CommandUi.h"

namespace vexa {

class TForm1;

class WindowCommandUi : public CommandUi {
public:
  explicit WindowCommandUi(TForm1& form) : form_(form) {}
  void SetProgress(int value) override;
  void ApplyButtons(ButtonSet set) override;
  void SetControlEnabled(Control control, bool enabled) override;
  void SetConnected(bool connected) override;
  void ClearRows() override;
  void AddRow(const PictureRow& row) override;
  void RemoveRow(int row) override;
  int SelectedRow() override;
  int RowCount() override;
  std::optional<FileDialogResult> ChoosePictureFile() override;
  std::optional<std::string> ChooseSnapshotFile(const std::string& proposedName) override;
  void ShowUploadPreview(const TBitmap& source) override;

private:
  // Not owned; every posted lambda reaches the window through this reference.
  TForm1& form_;
};

} // namespace vexa
