/*
 * Checks the undo and redo history of MeasurementSet and how it assigns scales. Add, AppendPoint,
 * Delete, SetText, a finished drag and TakeScaleForAll each become one undoable step. A change
 * that fails returns false and leaves the items as they were, and any new step clears what could
 * be redone. SetScale gives the picture's scale to measurements that have none. Measurements added
 * or changed afterwards take the current scale, while GiveScaleTo changes a scale without
 * recording a step.
 */
#include "measure/MeasurementSet.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

using K = MeasurementKind;

const Measurement kLine{K::Line, {{0, 0}, {10, 0}}, ""};
const Measurement kCount{K::Count, {{1, 1}}, ""};

// Steps are undone newest first: the delete, then the move, then the appended mark. Redo restores
// only the mark. Three more undos remove the mark, the count and the line, leaving the redo stack
// non-empty.
TEST(MeasurementSet, AddMoveDeleteAndUndoRedoEachStep) {
  MeasurementSet set;
  EXPECT_FALSE(set.CanUndo());
  EXPECT_EQ(set.Add(kLine), 0);
  EXPECT_EQ(set.Add(kCount), 1);
  ASSERT_TRUE(set.AppendPoint(1, {2, 2}));
  // PointRef is {measurement, point}. MovePoint keeps extending the current drag until FinishMove
  // ends it.
  ASSERT_TRUE(set.MovePoint({0, 1}, {20, 0}));
  set.FinishMove();
  ASSERT_TRUE(set.Delete(0));
  ASSERT_EQ(set.Size(), 1);
  EXPECT_EQ(set.Items()[0].points.size(), 2u);

  ASSERT_TRUE(set.Undo()); // the delete
  ASSERT_EQ(set.Size(), 2);
  EXPECT_EQ(set.Items()[0].points[1], (PicturePoint{20, 0}));
  ASSERT_TRUE(set.Undo()); // the move
  EXPECT_EQ(set.Items()[0], kLine);
  ASSERT_TRUE(set.Undo()); // the appended mark
  EXPECT_EQ(set.Items()[1], kCount);
  ASSERT_TRUE(set.Redo());
  EXPECT_EQ(set.Items()[1].points.size(), 2u);
  ASSERT_TRUE(set.Undo());
  ASSERT_TRUE(set.Undo());
  ASSERT_TRUE(set.Undo());
  EXPECT_EQ(set.Size(), 0);
  EXPECT_FALSE(set.Undo());
  EXPECT_TRUE(set.CanRedo());
}

TEST(MeasurementSet, ADragOfOnePointIsOneStep) {
  MeasurementSet set;
  set.Add(kLine);
  for (double x = 11; x <= 15; ++x) ASSERT_TRUE(set.MovePoint({0, 1}, {x, 0}));
  set.FinishMove();
  // A move after FinishMove starts a new step, which Undo reverts even though that drag was never
  // finished.
  ASSERT_TRUE(set.MovePoint({0, 1}, {30, 0})); // a second drag
  ASSERT_TRUE(set.Undo());
  EXPECT_EQ(set.Items()[0].points[1], (PicturePoint{15, 0}));
  ASSERT_TRUE(set.Undo());
  EXPECT_EQ(set.Items()[0], kLine);
}

TEST(MeasurementSet, ANewStepForgetsWhatCouldBeRedone) {
  MeasurementSet set;
  set.Add(kLine);
  set.Undo();
  // Adding after an undo drops the undone line for good.
  set.Add(kCount);
  EXPECT_FALSE(set.CanRedo());
  EXPECT_FALSE(set.Redo());
  EXPECT_EQ(set.Items(), std::vector<Measurement>{kCount});
}

TEST(MeasurementSet, ChangesOutOfRangeOrOfTheWrongKindChangeNothing) {
  MeasurementSet set;
  set.Add(kLine);
  // AppendPoint fails on a line, a measurement index past the end, a point index past the line's
  // two points and a negative index. SetText fails on a non-text measurement and Delete on a
  // missing one. None of these record a step, so after the failed calls the only step on the
  // history is the Add.
  EXPECT_FALSE(set.AppendPoint(0, {1, 1})); // a line has its two ends
  EXPECT_FALSE(set.AppendPoint(3, {1, 1}));
  EXPECT_FALSE(set.MovePoint({0, 2}, {1, 1}));
  EXPECT_FALSE(set.MovePoint({-1, 0}, {1, 1}));
  EXPECT_FALSE(set.SetText(0, "no"));
  EXPECT_FALSE(set.Delete(1));
  EXPECT_EQ(set.Items(), std::vector<Measurement>{kLine});
  ASSERT_TRUE(set.Undo());
  EXPECT_FALSE(set.CanUndo());
}

TEST(MeasurementSet, TextLabelChangesItsWords) {
  MeasurementSet set;
  set.Add({K::Text, {{5, 5}}, "a"});
  ASSERT_TRUE(set.SetText(0, "nucleus"));
  EXPECT_EQ(set.Items()[0].text, "nucleus");
  set.Undo();
  EXPECT_EQ(set.Items()[0].text, "a");
}

TEST(MeasurementSet, PointNearFindsTheClosestWithinTheDistance) {
  MeasurementSet set;
  set.Add(kLine);
  set.Add({K::Line, {{10, 1}, {50, 50}}, ""});
  // (10,0.4) is 0.4 from the first line's end and 0.6 from the second line's start, so the closer
  // one wins. At y 0.6 the distances swap.
  EXPECT_EQ(set.PointNear({10, 0.4}, 3), (PointRef{0, 1}));
  EXPECT_EQ(set.PointNear({10, 0.6}, 3), (PointRef{1, 0}));
  EXPECT_EQ(set.PointNear({49, 50}, 1), (PointRef{1, 1}));
  // No point lies within 3 of (30,30), so the result converts to false.
  EXPECT_FALSE(set.PointNear({30, 30}, 3));
}

TEST(MeasurementSet, ReadBackMeasurementsStartWithoutHistory) {
  // Measurements passed to the constructor are not steps, so there is nothing to undo.
  MeasurementSet set({kLine, kCount});
  EXPECT_EQ(set.Size(), 2);
  EXPECT_FALSE(set.CanUndo());
}

const PictureScale kNominal{ScaleSource::Nominal, 6.5};
const PictureScale kCalibrated{ScaleSource::Calibrated, 2.5};

// A measurement takes the picture's scale when it is made or changed, and keeps it when the
// picture's changes; one made without a scale takes the picture's as soon as it has one.
TEST(MeasurementSet, MeasurementsKeepTheScaleTheyWereMadeWith) {
  // Both the measurement read back and the one added before any scale lack a scale, so
  // SetScale(kNominal) gives it to both. Later additions keep whatever scale was current when they
  // were made. Moving or appending to a measurement gives it the current kCalibrated, and undoing
  // those changes restores kNominal.
  MeasurementSet set({kLine}); // read back from a file without scales
  set.Add(kCount);
  EXPECT_FALSE(set.Items()[0].scale.Known());
  set.SetScale(kNominal);
  EXPECT_EQ(set.Items()[0].scale, kNominal);
  EXPECT_EQ(set.Items()[1].scale, kNominal);
  set.Add(kLine);
  set.SetScale(kCalibrated);
  set.Add(kLine);
  EXPECT_EQ(set.Items()[2].scale, kNominal);
  EXPECT_EQ(set.Items()[3].scale, kCalibrated);

  ASSERT_TRUE(set.MovePoint({2, 1}, {12, 0})); // changed: measured anew
  EXPECT_EQ(set.Items()[2].scale, kCalibrated);
  ASSERT_TRUE(set.AppendPoint(1, {3, 3}));
  EXPECT_EQ(set.Items()[1].scale, kCalibrated);
  ASSERT_TRUE(set.Undo());
  ASSERT_TRUE(set.Undo());
  EXPECT_EQ(set.Items()[1].scale, kNominal);
  EXPECT_EQ(set.Items()[2].scale, kNominal);
}

TEST(MeasurementSet, AllTakeThePicturesScaleInOneStep) {
  MeasurementSet set;
  set.SetScale(kNominal);
  set.Add(kLine);
  set.Add(kLine);
  set.SetScale(kCalibrated);
  // GiveScaleTo records no step.
  set.GiveScaleTo(1);
  EXPECT_EQ(set.Items()[1].scale, kCalibrated);
  ASSERT_TRUE(set.Undo()); // GiveScaleTo is no step: the second line's adding is undone
  EXPECT_EQ(set.Size(), 1);
  ASSERT_TRUE(set.Redo());
  ASSERT_TRUE(set.TakeScaleForAll());
  EXPECT_EQ(set.Items()[0].scale, kCalibrated);
  EXPECT_EQ(set.Items()[1].scale, kCalibrated);
  EXPECT_FALSE(set.TakeScaleForAll());
  ASSERT_TRUE(set.Undo());
  EXPECT_EQ(set.Items()[0].scale, kNominal);
}

} // namespace
} // namespace vexa
