#include "app/ButtonSets.h"

#include <array>
#include <optional>

namespace vexa {
namespace {

// The enabled state each set gives a control; nothing: the set leaves it as it is.
struct Row {
  Control control;
  std::optional<bool> busy, disconnected, ready;
};

constexpr std::nullopt_t keep = std::nullopt;

const std::array<Row, 16> kSets = {{
    {Control::ConnectBtn, false, keep, true},
    {Control::DownloadBtn, false, false, true},
    {Control::UploadBtn, false, false, true},
    {Control::SaveBtn, false, false, true},
    {Control::SaveAllBtn, false, false, true},
    {Control::DelBtn, false, false, true},
    {Control::DelAllBtn, false, false, true},
    {Control::CameraBtn, keep, false, true},
    {Control::UpBtn, false, false, true},
    {Control::LeftBtn, false, false, true},
    {Control::CentralBtn, false, false, true},
    {Control::RightBtn, false, false, true},
    {Control::DownBtn, keep, false, true},
    {Control::ZoomOutBtn, keep, false, true},
    {Control::LockBtn, false, false, true},
    {Control::ZoomInBtn, keep, false, true},
}};

std::optional<bool> StateIn(const Row& row, ButtonSet set) {
  switch (set) {
    case ButtonSet::Busy: return row.busy;
    case ButtonSet::Disconnected: return row.disconnected;
    case ButtonSet::Ready: return row.ready;
  }
  return keep;
}

} // namespace

void ApplyButtonSet(ButtonPanel& panel, ButtonSet set) {
  for (const Row& row : kSets)
    if (const auto enabled = StateIn(row, set)) panel.SetControlEnabled(row.control, *enabled);
  panel.SetListPopupEnabled(set == ButtonSet::Ready);
}

} // namespace vexa
