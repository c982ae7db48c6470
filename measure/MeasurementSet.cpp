/*
 * Keeps one picture's measurements with whole-list snapshots for undo and redo. Add, AppendPoint,
 * SetText, Delete, TakeScaleForAll and the first move of a drag call Record, which pushes a copy
 * of the list before the change. Undo and Redo swap the current list with the latest snapshot on
 * the other stack. SetScale and GiveScaleTo change scales without a snapshot. moving_ names the
 * point being dragged, so that repeated MovePoint calls on it share one snapshot.
 */
#include "measure/MeasurementSet.h"

#include <algorithm>

namespace vexa {

void MeasurementSet::Record() {
  // Clearing moving_ makes the next move after any other change a step of its own; any new step
  // also drops the redo history.
  moving_.reset();
  undo_.push_back(items_);
  if (undo_.size() > kHistorySteps) undo_.erase(undo_.begin());
  redo_.clear();
}

void MeasurementSet::GiveScaleToUnscaled() {
  if (!scale_.Known()) return;
  for (Measurement& item : items_)
    if (!item.scale.Known()) item.scale = scale_;
}

void MeasurementSet::SetScale(const PictureScale& scale) {
  scale_ = scale;
  GiveScaleToUnscaled();
}

int MeasurementSet::Add(Measurement measurement) {
  Record();
  // Any scale the measurement came with is replaced by the picture's, even when that scale is
  // unknown. An unknown scale is filled in once the picture gets one.
  measurement.scale = scale_;
  items_.push_back(std::move(measurement));
  return Size() - 1;
}

bool MeasurementSet::AppendPoint(int index, PicturePoint point) {
  if (!ValidIndex(index) || !TakesMorePoints(items_[index].kind)) return false;
  Record();
  items_[index].points.push_back(point);
  items_[index].scale = scale_;
  return true;
}

bool MeasurementSet::MovePoint(PointRef which, PicturePoint to) {
  if (!ValidIndex(which.measurement)) return false;
  std::vector<PicturePoint>& points = items_[which.measurement].points;
  if (which.point < 0 || which.point >= static_cast<int>(points.size())) return false;
  // Repeated moves of the same point record once. Moving another point records again and makes
  // that point the one being dragged.
  if (moving_ != which) {
    Record();
    moving_ = which;
  }
  points[which.point] = to;
  items_[which.measurement].scale = scale_;
  return true;
}

void MeasurementSet::FinishMove() { moving_.reset(); }

bool MeasurementSet::SetText(int index, std::string text) {
  if (!ValidIndex(index) || items_[index].kind != MeasurementKind::Text) return false;
  Record();
  items_[index].text = std::move(text);
  return true;
}

bool MeasurementSet::Delete(int index) {
  if (!ValidIndex(index)) return false;
  Record();
  items_.erase(items_.begin() + index);
  return true;
}

bool MeasurementSet::TakeScaleForAll() {
  const auto other = [this](const Measurement& item) { return !(item.scale == scale_); };
  if (std::none_of(items_.begin(), items_.end(), other)) return false;
  Record();
  for (Measurement& item : items_) item.scale = scale_;
  return true;
}

void MeasurementSet::GiveScaleTo(int index) {
  // This is not recorded, so an Undo restores the snapshot from before the last step, which lacks
  // this change.
  if (ValidIndex(index)) items_[index].scale = scale_;
}

bool MeasurementSet::Undo() {
  moving_.reset();
  if (undo_.empty()) return false;
  redo_.push_back(std::move(items_));
  items_ = std::move(undo_.back());
  undo_.pop_back();
  // A snapshot may date from before the picture had its scale, so measurements without a scale
  // take the current one again.
  GiveScaleToUnscaled();
  return true;
}

bool MeasurementSet::Redo() {
  moving_.reset();
  if (redo_.empty()) return false;
  undo_.push_back(std::move(items_));
  items_ = std::move(redo_.back());
  redo_.pop_back();
  GiveScaleToUnscaled();
  return true;
}

std::optional<PointRef> MeasurementSet::PointNear(PicturePoint at, double distance) const {
  std::optional<PointRef> nearest;
  double best = distance;
  for (int m = Size() - 1; m >= 0; --m) {
    const std::vector<PicturePoint>& points = items_[m].points;
    for (int p = 0; p < static_cast<int>(points.size()); ++p) {
      const double d = Distance(at, points[p]);
      // Measurements are searched from the latest, and the strict < keeps the first point found
      // among equals. The second test accepts a point exactly at distance when none has been found
      // yet.
      if (d < best || (d == best && !nearest)) {
        best = d;
        nearest = PointRef{m, p};
      }
    }
  }
  return nearest;
}

} // namespace vexa
