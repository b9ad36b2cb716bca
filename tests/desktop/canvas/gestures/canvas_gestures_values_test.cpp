// The values of the other canvas gestures: movement offsets and label,
// brush adjust radius and hardness, the gradient's snapped end and its
// arguments, and the straight-stroke lock.

#include <gtest/gtest.h>

#include <cmath>

#include "desktop/canvas/canvas_input.h"
#include "desktop/canvas/gestures/brush_adjust.h"
#include "desktop/canvas/gestures/canvas_movement.h"
#include "desktop/canvas/gestures/gradient_drag.h"

namespace tavelu::desktop {
namespace {

// Pins what the canvas gestures work out from a pointer position: whole-pixel layer offsets, brush
// radius and hardness, a gradient's end point and a stroke's locked direction. Each test fills a
// small state struct, feeds it positions through the gesture's function and then reads either the
// state or the JSON arguments built from it. A gesture with nothing to apply, such as a zero move
// or an unchanged brush, gives no arguments at all. NaN positions must leave the earlier values in
// place.
TEST(CanvasMovementValues, DragsRoundClampAndWithShiftKeepTheLargerComponent) {
  const struct {
    ViewPoint to;
    bool shift;
    std::int32_t dx, dy;
  } cases[] = {{{10.4f, -10.6f}, false, 10, -11}, {{5, 5}, true, 5, 0},        {{3, -7}, true, 0, -7},
               {{9000, -9000}, false, 4096, -4096}, {{0.49f, -0.49f}, false, 0, 0}, {{-2.5f, 2.5f}, false, -3, 3}};
  // Offsets are rounded to the nearest pixel with halves going away from zero, so -2.5 gives -3
  // and 2.5 gives 3, then clamped to ±4096. With shift the smaller component becomes 0, and the
  // tie at (5, 5) goes to x.
  for (const auto& c : cases) {
    CanvasMovement m;
    m.start = {100, 200};
    drag_canvas_movement(m, {100 + c.to.x, 200 + c.to.y}, c.shift);
    EXPECT_EQ(m.dx, c.dx) << c.to.x << "," << c.to.y;
    EXPECT_EQ(m.dy, c.dy) << c.to.x << "," << c.to.y;
  }
  CanvasMovement m;
  m.dx = 3;
  // A NaN in one coordinate must not reach the integer conversion, so the offset of 3 from before
  // stays.
  drag_canvas_movement(m, {NAN, 1}, false);
  EXPECT_EQ(m.dx, 3);
}

TEST(CanvasMovementValues, TheMoveArgumentsByTarget) {
  CanvasMovement m;
  m.dx = 10;
  m.dy = -11;
  EXPECT_EQ(movement_arguments(m), (json::Value{{"target", "layer"}, {"dx", 10}, {"dy", -11}}));
  m.target = "selection_mask";
  EXPECT_EQ(movement_arguments(m), (json::Value{{"target", "selection_mask"}, {"dx", 10}, {"dy", -11}}));
  // A mask id replaces the target: the expected object has no "target" key although the field
  // still holds "selection_mask".
  m.mask_id = 7;
  EXPECT_EQ(movement_arguments(m), (json::Value{{"mask_id", 7}, {"dx", 10}, {"dy", -11}}));
  m.mask_id.reset();
  // The target field still says "selection_mask" here, yet linked layers send "layer" together
  // with their ids. The mask id is cleared first so that only the linked layers are in play.
  m.linked_layers = std::vector<std::uint64_t>{2, 5};
  EXPECT_EQ(movement_arguments(m),
            (json::Value{{"target", "layer"}, {"layer_ids", {2, 5}}, {"dx", 10}, {"dy", -11}}));
  m.dx = 0;
  m.dy = 0;
  EXPECT_FALSE(movement_arguments(m));
}

// Zero carries a plus sign, so both numbers show a sign whatever their value.
TEST(CanvasMovementValues, TheLabelShowsBothSigns) {
  EXPECT_EQ(movement_label(12, -5), "+12, -5 px");
  EXPECT_EQ(movement_label(0, 0), "+0, +0 px");
  EXPECT_EQ(movement_label(-4096, 4096), "-4096, +4096 px");
}

// The drag is measured in units of scale, less a dead zone of 0.2 on each axis. Sideways motion
// moves the square root of twice the radius linearly, which makes the same drag change a large
// brush more than a small one; the result is rounded to quarter pixels. Vertical motion changes
// only the hardness, by one sixth per unit.
TEST(BrushAdjustValues, RadiusAndHardnessFollowTheDragOutsideTheDeadZone) {
  const float scale = 26.0f;
  const ViewPoint anchor{500, 400};
  const BrushAdjustValues start{8.0f, 0.5f};
  const auto at = [&](float dx, float dy) {
    return brush_adjust_values(start, anchor, {anchor.x + dx * scale, anchor.y + dy * scale}, scale);
  };
  // √16 = 4, + 1.6 × 10 = 20: round(2 × 400) × 0.25.
  EXPECT_EQ(at(10.2f, 0), (BrushAdjustValues{200.0f, 0.5f}));
  // Exactly 0.2 still counts as inside the dead zone, in both directions.
  EXPECT_EQ(at(0.2f, -0.2f), start);
  EXPECT_EQ(at(-0.2f, 0.2f), start);
  // The root would reach 4 + 1.6 × 99.8 = 163.68, a radius of about 13400, so the cap of 200
  // applies. Leftwards the root falls below zero and has to be held before squaring, or a long
  // left drag would give a huge brush instead of 0.5.
  EXPECT_EQ(at(100, 0).radius, 200.0f);
  EXPECT_EQ(at(-100, 0).radius, 0.5f);
  // Up hardens: 0.5 + 3.0 / 6.
  EXPECT_EQ(at(0, -3.2f), (BrushAdjustValues{8.0f, 1.0f}));
  EXPECT_EQ(at(0, 3.2f), (BrushAdjustValues{8.0f, 0.0f}));
  // One point beyond the dead zone: r = 4 + 1.6 × 0.8 = 5.28, 2r² = 55.76.
  EXPECT_EQ(at(1.0f, 0).radius, 14.0f);
  EXPECT_EQ(brush_adjust_values(start, anchor, {NAN, 0}, scale), start);
}

TEST(BrushAdjustValues, HudTextsAndTheBrushSetOfAFinishedDrag) {
  // The text shows the diameter, so a radius of 6.25 reads 12.5, and a whole number drops its
  // decimals.
  EXPECT_EQ(brush_adjust_size_text(8.0f), "16 px");
  EXPECT_EQ(brush_adjust_size_text(6.25f), "12.5 px");
  EXPECT_EQ(brush_adjust_hardness_text(0.85f), "85%");
  EXPECT_FALSE(brush_adjust_arguments({8, 0.5f}, {8, 0.5f}));
  EXPECT_EQ(brush_adjust_arguments({8, 0.5f}, {200, 0.5f}), (json::Value{{"radius", 200.0f}, {"hardness", 0.5f}}));
}

TEST(GradientDragValues, ShiftSnapsTheDirectionTo45DegreesAndKeepsTheLength) {
  GradientDrag drag;
  drag.start = {100, 100};
  update_gradient_drag(drag, {110, 103}, true);
  // √109 = 10.440306 along the x axis.
  EXPECT_NEAR(drag.end.x - 100, 10.440306f, 1e-4f);
  EXPECT_NEAR(drag.end.y - 100, 0.0f, 1e-4f);
  // (7, -7) already lies on a diagonal, so snapping changes neither its direction nor its length.
  update_gradient_drag(drag, {107, 93}, true);
  EXPECT_NEAR(drag.end.x - 100, 7.0f, 1e-4f);
  EXPECT_NEAR(drag.end.y - 100, -7.0f, 1e-4f);
  // A drag of length zero has no direction to snap, and the end must fall exactly on the start.
  update_gradient_drag(drag, {100, 100}, true);
  EXPECT_EQ(drag.end, drag.start);
  update_gradient_drag(drag, {110, 103}, false);
  EXPECT_EQ(drag.end, (ViewPoint{110, 103}));
}

// A transparent end is expressed by appending a zero alpha byte to the end colour's hex text.
// Arguments are refused when the context differs from the drag's own, when start and end coincide,
// or when the drag is not active.
TEST(GradientDragValues, TheArgumentsWithATransparentEndAndTheRefusals) {
  GradientDrag drag;
  drag.active = true;
  drag.start = {1, 2};
  drag.end = {30, 40};
  drag.context = GradientContext{3, 2, 7};
  GradientOptions options;
  options.radial = true;
  options.spread = "reflect";
  options.transparent_end = true;
  const GradientColours colours{"#112233", "#FFFFFF", 0.5f};
  EXPECT_EQ(gradient_arguments(drag, drag.context, colours, options),
            (json::Value{{"x0", 1.0f}, {"y0", 2.0f}, {"x1", 30.0f}, {"y1", 40.0f}, {"start_color", "#112233"},
                         {"end_color", "#FFFFFF00"}, {"opacity", 0.5f}, {"kind", "radial"}, {"spread", "reflect"},
                         {"reverse", false}}));
  options.transparent_end = false;
  EXPECT_EQ((*gradient_arguments(drag, drag.context, colours, options))["end_color"], "#FFFFFF");
  EXPECT_FALSE(gradient_arguments(drag, GradientContext{3, 2, 8}, colours, options));
  EXPECT_FALSE(gradient_arguments(drag, GradientContext{3, 5, 7}, colours, options));
  drag.end = drag.start;
  EXPECT_FALSE(gradient_arguments(drag, drag.context, colours, options));
  // The end is moved away again so that the inactive flag alone causes this refusal.
  drag.end = {30, 40};
  drag.active = false;
  EXPECT_FALSE(gradient_arguments(drag, drag.context, colours, options));
}

// The lock picks the nearest of four lines, and the boundary slope itself still counts as
// straight. A slope of 0.5, as in (100, 50), is past tan 22.5° and locks to the diagonal.
// Directions stand for undirected lines, so (-100, 50) gives (1, -1) and not (-1, 1).
TEST(StraightLineLock, ASlopeOfTan22Point5LocksHorizontal) {
  const struct {
    ViewPoint d;
    ViewPoint direction;
  } cases[] = {{{1, 0.41421354f}, {1, 0}}, {{0.41421354f, 1}, {0, 1}}, {{100, 50}, {1, 1}}, {{-100, 50}, {1, -1}}};
  for (const auto& c : cases) {
    StraightLine line{StraightLine::State::anchored, {0, 0}, {}, 0.0f, {}};
    constrain_to_line(line, c.d, true);
    EXPECT_EQ(line.state, StraightLine::State::locked);
    EXPECT_EQ(line.direction, c.direction) << c.d.x << "," << c.d.y;
  }
}

}  // namespace
}  // namespace tavelu::desktop
