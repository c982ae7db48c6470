// The snapshot sequence tick by tick: the request on the 52nd tick after the click, the wait,
// the save only when asked, the restart always.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/SnapshotSequence.h"

using namespace vexa;

namespace {

// Records each action in call order; a request sets busy, so the sequence keeps waiting until the
// test clears it.
struct Recorder : SnapshotSequence::Actions {
  std::vector<std::string> done;
  bool busy = false;
  bool saveAsked = false;
  void RequestSnapshot() override {
    busy = true;
    done.push_back("request");
  }
  bool SnapshotBusy() override { return busy; }
  // Records a save only when saveAsked is set.
  void SaveSnapshotIfRequested() override {
    if (saveAsked) done.push_back("save");
  }
  void RestartLiveView() override { done.push_back("restart"); }
};

// Ticks until the snapshot is requested; returns the number of ticks taken.
int TicksToRequest(SnapshotSequence& sequence, Recorder& actions) {
  int ticks = 0;
  // The cap of 1000 ends the loop if no request ever comes. The requesting tick is counted too, so
  // 52 means 51 ticks of pause and then the request.
  while (actions.done.empty() && ticks < 1000) {
    sequence.Tick(actions);
    ++ticks;
  }
  return ticks;
}

} // namespace

TEST(SnapshotSequence, RequestsOnThe52ndTickThenWaitsSavesWhenAskedAndRestarts) {
  for (const bool save : {false, true}) {
    SCOPED_TRACE(save);
    SnapshotSequence sequence;
    Recorder actions;
    actions.saveAsked = save;
    // A tick before Start does nothing and leaves the sequence Idle.
    sequence.Tick(actions);
    EXPECT_EQ(sequence.CurrentStep(), SnapshotSequence::Step::Idle);
    sequence.Start();
    EXPECT_TRUE(sequence.Pending());
    EXPECT_EQ(TicksToRequest(sequence, actions), 52);
    // While busy stays true, ten more ticks add no action.
    for (int i = 0; i < 10; ++i) sequence.Tick(actions);
    EXPECT_EQ(actions.done, std::vector<std::string>{"request"});
    EXPECT_TRUE(sequence.Pending());
    // Once the snapshot is no longer busy, one tick saves if asked and restarts.
    actions.busy = false;
    sequence.Tick(actions);
    EXPECT_EQ(actions.done, save ? (std::vector<std::string>{"request", "save", "restart"})
                                 : (std::vector<std::string>{"request", "restart"}));
    EXPECT_FALSE(sequence.Pending());
    EXPECT_EQ(sequence.CurrentStep(), SnapshotSequence::Step::Idle);
  }
}

TEST(SnapshotSequence, ASecondSnapshotPausesTheFull51TicksAgain) {
  SnapshotSequence sequence;
  Recorder actions;
  sequence.Start();
  TicksToRequest(sequence, actions);
  actions.busy = false;
  sequence.Tick(actions);
  // Emptied so that TicksToRequest counts the second sequence from zero and finds the full pause
  // again.
  actions.done.clear();
  sequence.Start();
  EXPECT_EQ(TicksToRequest(sequence, actions), 52);
}
