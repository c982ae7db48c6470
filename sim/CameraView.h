#pragma once
// What the microscope's camera sees: a view of the specimen that the arrow keys pan, the centre
// key re-centres, the zoom keys magnify and the lock key freezes (and frees again).
#include <cstdint>
#include <vector>

#include "protocol/Packets.h"
#include "sim/SlideSample.h"

namespace vexa::sim {

class CameraView {
public:
  explicit CameraView(uint32_t seed) : seed_(seed) {}

  // Key1 .. Key8; other codes change nothing.
  void Press(PacketCode key);
  uint8_t ZoomCode() const { return view_.zoomCode; }
  bool Locked() const { return locked_; }
  const SpecimenView& View() const { return view_; }

  // JPEG bytes of the current live frame at that size (the frozen one while locked): the field
  // enlarged as the host enlarges a stored picture of the same view (LiveViewEnlargement). Empty
  // when it cannot be encoded.
  const std::vector<uint8_t>& LiveFrame(int width, int height);
  // JPEG bytes of a snapshot of the same view, as the microscope stores it: its whole field, which
  // the host enlarges for display. Empty when it cannot be encoded.
  std::vector<uint8_t> Snapshot(int width, int height) const;

private:
  void Pan(double dx, double dy);
  const SpecimenView& Shown() const { return locked_ ? frozen_ : view_; }

  uint32_t seed_;
  SpecimenView view_;
  SpecimenView frozen_;
  bool locked_ = false;
  // The last picture made, for the view and size it was made for.
  SpecimenView cachedView_;
  int cachedWidth_ = 0, cachedHeight_ = 0;
  std::vector<uint8_t> cached_;
};

} // namespace vexa::sim
