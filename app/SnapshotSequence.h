#pragma once
// The snapshot sequence, one step per tick of the window's frame timer: pause the stream for 51
// ticks, request the snapshot on the 52nd, wait for the procedure, save if the user asked,
// restart the stream.
#include <cstdint>

namespace vexa {

class SnapshotSequence {
public:
  enum class Step { Idle, Pause, Request, Wait };
  static constexpr int kPauseTicks = 50;

  // What the steps do on the window.
  class Actions {
  public:
    virtual ~Actions() = default;
    // SnapshotBusy set, the snapshot requested with its routing, the command thread resumed.
    virtual void RequestSnapshot() = 0;
    virtual bool SnapshotBusy() = 0;
    // Saves the snapshot when the user chose a file for it.
    virtual void SaveSnapshotIfRequested() = 0;
    // The live view requested again; the camera glyph, the list and the snapshot button reset.
    virtual void RestartLiveView() = 0;
  };

  // The snapshot button: the sequence starts pausing.
  void Start();
  void Tick(Actions& actions);
  Step CurrentStep() const { return step_; }
  bool Pending() const { return pending_; }

private:
  Step step_ = Step::Idle;
  uint16_t ticks_ = 0;
  bool pending_ = false;
};

} // namespace vexa
