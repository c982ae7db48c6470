#pragma once
// The measurements of one picture, in the order they were made, with an undo and redo history.
// Each change is one step of the history, except that the moves of one point in a row (a drag)
// are one step until FinishMove, another change or an undo closes it.
// A measurement added or changed takes the picture's scale of the moment (SetScale); one
// without a scale takes the picture's as soon as it has one. Others keep theirs when it changes.
#include <optional>
#include <string>
#include <vector>

#include "measure/Measurement.h"

namespace vexa {

// A point of a measurement: indexes into Items() and into its points.
struct PointRef {
  int measurement = 0;
  int point = 0;
  bool operator==(const PointRef&) const = default;
};

class MeasurementSet {
public:
  // The steps kept for undo; older ones are forgotten.
  static constexpr size_t kHistorySteps = 1000;

  MeasurementSet() = default;
  // Measurements read back (a sidecar), with an empty history.
  explicit MeasurementSet(std::vector<Measurement> items) : items_(std::move(items)) {}

  const std::vector<Measurement>& Items() const { return items_; }
  const PictureScale& Scale() const { return scale_; }
  // The picture's scale from now on.
  void SetScale(const PictureScale& scale);
  int Size() const { return static_cast<int>(items_.size()); }

  // Adds the measurement at the end; its index.
  int Add(Measurement measurement);
  // One more point of a Polyline (a vertex) or a Count (the next mark); false, nothing changed,
  // for another kind or an index out of range.
  bool AppendPoint(int index, PicturePoint point);
  // Moves one point; false for a point out of range.
  bool MovePoint(PointRef which, PicturePoint to);
  // Ends the drag: the next move is a step of its own.
  void FinishMove();
  // The words of a Text label; false for another kind or an index out of range.
  bool SetText(int index, std::string text);
  bool Delete(int index);
  // Every measurement at the picture's scale, in one step; false, nothing changed, when all
  // have it already.
  bool TakeScaleForAll();
  // One measurement at the picture's scale, outside the history (the line a calibration was
  // made with).
  void GiveScaleTo(int index);

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  // Back to before the last step, and forward again; false when there is none.
  bool Undo();
  bool Redo();

  // The point nearest to at within distance (picture pixels), the latest measurement first
  // among equals; none when no point is that near.
  std::optional<PointRef> PointNear(PicturePoint at, double distance) const;

private:
  bool ValidIndex(int index) const { return index >= 0 && index < Size(); }
  void Record();
  // Measurements without a scale take the picture's, outside the history.
  void GiveScaleToUnscaled();

  std::vector<Measurement> items_;
  std::vector<std::vector<Measurement>> undo_;
  std::vector<std::vector<Measurement>> redo_;
  std::optional<PointRef> moving_;
  PictureScale scale_;
};

} // namespace vexa
