// The selection shapes drawn on the canvas: what a drag or the clicks of a
// polygon record, the point limits and thinning, and what the finish sends.

#include <gtest/gtest.h>

#include <cmath>

#include "desktop/canvas/gestures/selection_gesture.h"

namespace tavelu::desktop {
namespace {

// Drives a selection gesture from press to finish: the start records position, mode, document and
// revision, updates or polygon clicks extend it, and the finish turns it into an action with JSON
// arguments or into nothing. This helper presses at time 1000 on document 4 at revision 9, so a
// finish has to be given the same 4 and 9 to send anything. The zoom passed to updates and clicks
// converts document distances into screen distances for the spacing and closing rules.
SelectionGesture started(SelectionShapeKind kind, ViewPoint at = {10, 10}, std::string mode = "replace",
                         bool shift = false) {
  SelectionGestureStart start;
  start.position = at;
  start.mode = std::move(mode);
  start.document_identity = 4;
  start.revision = 9;
  start.time = 1000;
  start.shift = shift;
  start.kind = kind;
  return start_selection_gesture(start);
}

// The drag runs left and down, from (30, 40) to (10, 45). The smaller x and y become the origin
// and the differences the size, so width and height come out positive.
TEST(SelectionGesture, ARectangleDragSendsItsOrderedBoundsWithTheMode) {
  SelectionGesture g = started(SelectionShapeKind::rectangle, {30, 40}, "add");
  update_selection_gesture(g, {10, 45}, false, 1.0f);
  const auto sent = finish_selection_gesture(g, 4, 9);
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->action, "selection.shape");
  EXPECT_EQ(sent->args, (json::Value{{"kind", "rectangle"}, {"mode", "add"}, {"x", 10.0f}, {"y", 40.0f},
                                     {"width", 20.0f}, {"height", 5.0f}}));
}

// A drag of 0.0005 pixels counts as a click without a shape. Replacing the selection with nothing
// means deselecting, while in subtract mode the finish gives no action.
TEST(SelectionGesture, ATinyShapeDeselectsInReplaceModeAndSendsNothingOtherwise) {
  for (const SelectionShapeKind kind : {SelectionShapeKind::rectangle, SelectionShapeKind::ellipse}) {
    SelectionGesture g = started(kind);
    update_selection_gesture(g, {10.0005f, 10.0005f}, false, 1.0f);
    const auto sent = finish_selection_gesture(g, 4, 9);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->action, "selection.deselect");
    EXPECT_EQ(sent->args, json::Value::object());
    SelectionGesture subtract = started(kind, {10, 10}, "subtract");
    EXPECT_FALSE(finish_selection_gesture(subtract, 4, 9));
  }
}

TEST(SelectionGesture, AChangedDocumentDropsTheGestureSilently) {
  SelectionGesture g = started(SelectionShapeKind::rectangle);
  update_selection_gesture(g, {50, 50}, false, 1.0f);
  // Either value alone is enough to drop the gesture: first only the revision differs, then only
  // the document.
  EXPECT_FALSE(finish_selection_gesture(g, 4, 10));
  EXPECT_FALSE(finish_selection_gesture(g, 5, 9));
}

TEST(SelectionGesture, ShiftConstrainsToASquareOnlyAfterTheShiftOfThePressWasLetGo) {
  SelectionGesture g = started(SelectionShapeKind::rectangle, {10, 10}, "add", true);
  // Shift was down at the press and has not been released since, so the rectangle stays free at
  // (30, 15).
  update_selection_gesture(g, {30, 15}, true, 1.0f);
  EXPECT_EQ(g.current, (ViewPoint{30, 15}));
  // This update without shift is what arms the constraint; without it the next shift would still
  // count as the one from the press. The drag is then (20, -5), the larger side is 20, and the
  // corner lands at (10 + 20, 10 - 20).
  update_selection_gesture(g, {30, 15}, false, 1.0f);
  update_selection_gesture(g, {30, 5}, true, 1.0f);
  // The larger side with the signs of the drag.
  EXPECT_EQ(g.current, (ViewPoint{30, -10}));
}

// Both axes share the range -4096 to 8192, and the limits hold for a drag as well as for the clamp
// function called directly.
TEST(SelectionGesture, PositionsAreClampedToTheSelectionRange) {
  SelectionGesture g = started(SelectionShapeKind::rectangle);
  update_selection_gesture(g, {-10000, 9000}, false, 1.0f);
  EXPECT_EQ(g.current, (ViewPoint{-4096, 8192}));
  EXPECT_EQ(clamp_selection_point({9000, -5000}), (ViewPoint{8192, -4096}));
}

TEST(SelectionGesture, ALassoReaching4095PointsKeepsEverySecondAndDoublesItsSpacing) {
  SelectionGesture g = started(SelectionShapeKind::lasso, {0, 0});
  // The press already stored point 0, so 4094 updates of one pixel each bring the list to 4095
  // points without thinning it.
  for (int i = 1; i < 4095; ++i) update_selection_gesture(g, {static_cast<float>(i), 0}, false, 1.0f);
  ASSERT_EQ(g.points.size(), 4095u);
  EXPECT_EQ(g.lasso_spacing, 1.0f);
  update_selection_gesture(g, {4095, 0}, false, 1.0f);
  // Points 0, 2, ..., 4094, then the new sample.
  ASSERT_EQ(g.points.size(), 2049u);
  EXPECT_EQ(g.points[1], (ViewPoint{2, 0}));
  EXPECT_EQ(g.points[2047], (ViewPoint{4094, 0}));
  EXPECT_EQ(g.lasso_spacing, 2.0f);
  // A step of 1.5 screen points is now too short.
  update_selection_gesture(g, {4096.5f, 0}, false, 1.0f);
  EXPECT_EQ(g.points.size(), 2049u);
  // The distance is taken from the last stored point, 4095, not from the rejected sample. 4097 is
  // exactly 2 away, and a step equal to the spacing is accepted.
  update_selection_gesture(g, {4097, 0}, false, 1.0f);
  EXPECT_EQ(g.points.size(), 2050u);
}

// At zoom 2 a move of 0.4 pixels covers 0.8 screen points and is skipped, while 0.5 pixels covers
// exactly 1 and is stored.
TEST(SelectionGesture, LassoSpacingIsMeasuredOnScreen) {
  SelectionGesture g = started(SelectionShapeKind::lasso, {0, 0});
  update_selection_gesture(g, {0.4f, 0}, false, 2.0f);
  EXPECT_EQ(g.points.size(), 1u);
  update_selection_gesture(g, {0.5f, 0}, false, 2.0f);
  EXPECT_EQ(g.points.size(), 2u);
}

TEST(SelectionGesture, ALassoSendsItsPointsWithTheLiveEnd) {
  SelectionGesture g = started(SelectionShapeKind::lasso, {0, 0});
  update_selection_gesture(g, {10, 0}, false, 1.0f);
  update_selection_gesture(g, {10, 10}, false, 1.0f);
  // Setting the live end directly keeps it out of the stored points, so its presence in the result
  // shows that the finish appends it.
  g.current = {5, 12};
  const auto sent = finish_selection_gesture(g, 4, 9);
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->args["kind"], "polygon");
  EXPECT_EQ(sent->args["points"], json::Value::parse("[[0,0],[10,0],[10,10],[5,12]]"));
}

TEST(SelectionGesture, PolygonClicksAddThenCloseOnTheFirstVertexOrADoubleClick) {
  SelectionGesture g = started(SelectionShapeKind::polygon, {10, 10});
  // The first clicks always add, even on top of each other.
  EXPECT_EQ(polygon_click(g, {10, 10}, 1100, 1.0f), PolygonClick::added);
  EXPECT_EQ(polygon_click(g, {10, 10}, 1200, 1.0f), PolygonClick::added);
  ASSERT_EQ(g.points.size(), 3u);
  // The three vertices are spread by hand so that the following clicks can be near the first
  // vertex or the last one, but not both.
  g.points[1] = {40, 10};
  g.points[2] = {40, 40};
  // Within 6 screen points of the first vertex: 2.9 pixels at zoom 2.
  EXPECT_EQ(polygon_click(g, {12.9f, 10}, 2000, 2.0f), PolygonClick::closes);
  EXPECT_EQ(polygon_click(g, {13.1f, 10}, 2000, 2.0f), PolygonClick::added);
  // Near the last vertex: only as a double click.
  EXPECT_EQ(polygon_click(g, {100, 100}, 3000, 1.0f), PolygonClick::added);
  // A double click needs less than 400 time units since the previous click. This one comes exactly
  // 400 after it and adds a vertex, which then becomes the reference: the next is 1 pixel and 399
  // units away and closes.
  EXPECT_EQ(polygon_click(g, {103, 100}, 3400, 1.0f), PolygonClick::added);
  EXPECT_EQ(polygon_click(g, {104, 100}, 3799, 1.0f), PolygonClick::closes);
}

TEST(SelectionGesture, The4097thPolygonVertexIsRefused) {
  SelectionGesture g = started(SelectionShapeKind::polygon, {0, 0});
  // Clicks lie 10 pixels and 1000 time units apart, away from the first vertex, so neither closing
  // rule can end the polygon before it is full. With the press as the first vertex, 4095 clicks
  // make 4096.
  for (int i = 1; i < 4096; ++i)
    ASSERT_EQ(polygon_click(g, {static_cast<float>(i * 10), 100}, 1000u + 1000u * static_cast<std::uint32_t>(i), 1.0f),
              PolygonClick::added);
  ASSERT_EQ(g.points.size(), 4096u);
  EXPECT_EQ(polygon_click(g, {5, 5000}, 9999999, 1.0f), PolygonClick::refused);
  // A refused click leaves the list as it was.
  EXPECT_EQ(g.points.size(), 4096u);
}

// The box has centre (20, 10) and radii 20 and 10. Point 0 is at angle zero, on the right edge,
// and point 16 is a quarter turn on, at the bottom, because y grows downwards.
TEST(SelectionGesture, TheEllipseOutlineRunsThrough64PointsOfTheInscribedEllipse) {
  const std::vector<ViewPoint> points = ellipse_outline(ViewRect{{0, 0}, {40, 20}});
  ASSERT_EQ(points.size(), 64u);
  EXPECT_FLOAT_EQ(points[0].x, 40.0f);
  EXPECT_FLOAT_EQ(points[0].y, 10.0f);
  // The cosine of a quarter turn is not exactly zero in floating point, hence the tolerance.
  EXPECT_NEAR(points[16].x, 20.0f, 1e-4f);
  EXPECT_FLOAT_EQ(points[16].y, 20.0f);
}

}  // namespace
}  // namespace tavelu::desktop
