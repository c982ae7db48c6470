/*
 * Sets the window's controls from a table with one row per control, giving its enabled state in
 * each of the three button sets. ApplyButtonSet walks every row, applies the states the chosen set
 * gives, and skips rows that leave the control unchanged. It then enables the picture list's
 * pop-up only for the ready set. Snapshot and PictureList have no row, so no set changes their
 * enabled state.
 */
#include "app/ButtonSets.h"

#include <array>
#include <optional>

namespace vexa {
namespace {

// The enabled state each set gives a control; nothing: the set leaves it as it is.
struct Row {
  Control control;
  // One optional per set, in ButtonSet's order; an empty optional means the control keeps its
  // current state.
  std::optional<bool> busy, disconnected, ready;
};

// Short name for an empty state, so the table reads as true, false or keep.
constexpr std::nullopt_t keep = std::nullopt;

// Example: Connect is keep under Disconnected, so a disconnect leaves it as it was, while Busy
// disables it and Ready enables it.
const std::array<Row, 16> kSets = {{
    {Control::Connect, false, keep, true},
    {Control::Download, false, false, true},
    {Control::Upload, false, false, true},
    {Control::Save, false, false, true},
    {Control::SaveAll, false, false, true},
    {Control::Delete, false, false, true},
    {Control::DeleteAll, false, false, true},
    {Control::Camera, keep, false, true},
    {Control::Up, false, false, true},
    {Control::Left, false, false, true},
    {Control::Centre, false, false, true},
    {Control::Right, false, false, true},
    {Control::Down, keep, false, true},
    {Control::ZoomOut, keep, false, true},
    {Control::Lock, false, false, true},
    {Control::ZoomIn, keep, false, true},
}};

// Picks the column of the row that belongs to the set.
std::optional<bool> StateIn(const Row& row, ButtonSet set) {
  switch (set) {
    case ButtonSet::Busy: return row.busy;
    case ButtonSet::Disconnected: return row.disconnected;
    case ButtonSet::Ready: return row.ready;
  }
  // Reached only for a value outside the three cases; the control is then left alone.
  return keep;
}

} // namespace

void ApplyButtonSet(ButtonPanel& panel, ButtonSet set) {
  for (const Row& row : kSets)
    if (const auto enabled = StateIn(row, set)) panel.SetControlEnabled(row.control, *enabled);
  // The pop-up is enabled only for Ready; Busy and Disconnected both switch it off.
  panel.SetListPopupEnabled(set == ButtonSet::Ready);
}

} // namespace vexa
