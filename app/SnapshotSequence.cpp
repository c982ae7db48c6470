/*
 * Advances one step per Tick. Pending stays true from Start until the wait ends.
 */
#include "app/SnapshotSequence.h"

namespace vexa {

void SnapshotSequence::Start() {
  step_ = Step::Pause;
  pending_ = true;
}

void SnapshotSequence::Tick(Actions& actions) {
  switch (step_) {
    case Step::Idle: return;
    case Step::Pause:
      // ticks_ starts at 0, so the 51st Pause tick makes it 51 > 50 and the Request step runs on
      // the 52nd tick.
      if (++ticks_ > kPauseTicks) {
        ticks_ = 0;
        step_ = Step::Request;
      }
      return;
    case Step::Request:
      actions.RequestSnapshot();
      step_ = Step::Wait;
      return;
    case Step::Wait:
      if (actions.SnapshotBusy()) return;
      actions.SaveSnapshotIfRequested();
      pending_ = false;
      actions.RestartLiveView();
      step_ = Step::Idle;
      return;
  }
}

} // namespace vexa
