// The Free Transform frame's hit tests and drags on a 100 x 100 target at
// the origin (pivot 50, 50), expected values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "desktop/transform/transform_handles.h"
#include "desktop/transform/transform_panel_logic.h"
#include "desktop/requests/dialog_states.h"

namespace tavelu::desktop {
namespace {

// Checks the transform frame's geometry and the panel's rules against tables of worked numbers,
// mostly one row per case. Corners count 0 to 3 from the top left through top right, bottom right
// and bottom left; edges 0 to 3 are top, right, bottom and left, and index 4 stands for neither. A
// press yields a HandleDrag, and a drag turns that record plus a pointer position into new
// parameters measured from the drag's start. Most cases stand alone, but the preview timing test
// carries one state through its steps, so their order matters.
const engine::SourceBounds square{0, 0, 100, 100};

// No quad and no explicit pivot are set, so the pivot falls on the target's centre.
engine::TransformParameters identity() { return engine::TransformParameters{}; }

// The quad being present is what selects perspective. Its corners equal the square's own, so the
// artwork is unchanged and Apply counts it as no change.
engine::TransformParameters perspective() {
  engine::TransformParameters p;
  p.quad = engine::Quad{{{0, 0}, {100, 0}, {100, 100}, {0, 100}}};
  return p;
}

TEST(TransformHandles, HitTestsAreStrictAndInScreenPoints) {
  const TransformCorners corners = *transform_corners(identity(), square);
  struct Case {
    const char* what;
    // The pointer is in canvas units, while s is in screen points. The distance times the zoom is
    // compared with 0.5 s for corners and 0.4 s for edges: 4.5 at zoom 2 gives 9, which equals 0.5
    // * 18 and misses, while 4.4 gives 8.8 and hits.
    ViewPoint p;
    float zoom;
    float s;
    std::optional<std::uint8_t> corner;
    std::optional<std::uint8_t> edge;
  };
  const Case cases[] = {
      {"corner exactly 0.5 s away", {9, 0}, 1, 18, std::nullopt, std::nullopt},
      {"corner just inside", {8.9f, 0}, 1, 18, 0, std::nullopt},
      {"zoom 2 doubles the distance", {4.5f, 0}, 2, 18, std::nullopt, std::nullopt},
      {"zoom 2 just inside", {4.4f, 0}, 2, 18, 0, std::nullopt},
      {"bottom right", {100, 99}, 1, 18, 2, std::nullopt},
      {"edge midpoint exactly 0.4 s away", {50, 8}, 1, 20, std::nullopt, std::nullopt},
      {"top edge just inside", {50, 7.9f}, 1, 20, std::nullopt, 0},
      {"left edge", {1, 50}, 1, 20, std::nullopt, 3},
  };
  for (const Case& c : cases) {
    // Both tests run on all rows, so a corner row also proves that no edge claims the point, and
    // the other way round.
    EXPECT_EQ(corner_handle_hit(corners, c.p, c.zoom, c.s), c.corner) << c.what;
    EXPECT_EQ(edge_handle_hit(corners, c.p, c.zoom, c.s), c.edge) << c.what;
  }
}

TEST(TransformHandles, TheRoundHandleSitsSPointsBeyondTheTopMidpoint) {
  // At zoom 2, 18 screen points are 9 canvas units, so the handle lies at y = 0 - 9 above the top
  // midpoint (50, 0).
  const std::optional<ViewPoint> at = round_handle_position(identity(), square, 2, 18);
  ASSERT_TRUE(at);
  EXPECT_FLOAT_EQ(at->x, 50);
  EXPECT_FLOAT_EQ(at->y, -9);
  EXPECT_FALSE(round_handle_position(perspective(), square, 2, 18));
}

TEST(TransformHandles, PressesTakeTheFirstHandleInOrder) {
  struct Case {
    const char* what;
    engine::TransformParameters parameters;
    ViewPoint p;
    float zoom;
    std::optional<HandleMode> mode;
    // Stays 4 for modes that have no corner or edge. Rows that expect no drag never reach this
    // comparison.
    std::uint8_t index;
  };
  // A tiny target at zoom 1: the corner and edge radii overlap.
  const engine::SourceBounds small{0, 0, 10, 10};
  // The pivot row (51, 50) also lies inside the square, so it shows that the pivot goes before a
  // move. With a quad the same point gives a move, and the round handle's place outside the square
  // gives nothing.
  const Case cases[] = {
      {"corner before edge", identity(), {1, 1}, 1, HandleMode::corner, 0},
      {"edge", identity(), {50, 2}, 1, HandleMode::edge, 0},
      {"round handle", identity(), {50, -18}, 1, HandleMode::rotate, 4},
      {"pivot", identity(), {51, 50}, 1, HandleMode::pivot, 4},
      {"inside", identity(), {30, 70}, 1, HandleMode::move, 4},
      {"outside", identity(), {150, 150}, 1, std::nullopt, 4},
      {"perspective has no round handle", perspective(), {50, -18}, 1, std::nullopt, 4},
      {"perspective has no pivot", perspective(), {51, 50}, 1, HandleMode::move, 4},
  };
  for (const Case& c : cases) {
    const std::optional<HandleDrag> drag = press_transform_handle(c.parameters, square, c.p, c.zoom, 18);
    ASSERT_EQ(drag.has_value(), c.mode.has_value()) << c.what;
    if (!drag) continue;
    EXPECT_EQ(drag->mode, *c.mode) << c.what;
    EXPECT_EQ(drag->index, c.index) << c.what;
  }
  // The point is the top edge's midpoint itself, at distance 0, yet corners 0 and 1 are each 5
  // away, under the radius of 9, and the corner wins. The two corners tie, so the mode is checked
  // and not the index.
  const std::optional<HandleDrag> overlap = press_transform_handle(identity(), small, {5, 0}, 1, 18);
  ASSERT_TRUE(overlap);
  EXPECT_EQ(overlap->mode, HandleMode::corner);
}

// Builds the record without a press, so a test can start a drag at a point of its choice. The
// perspective flag has to agree with the start's quad, hence it is derived from it here.
HandleDrag drag_from(engine::TransformParameters start, HandleMode mode, std::uint8_t index, ViewPoint at) {
  HandleDrag drag;
  drag.perspective = start.quad.has_value();
  drag.start = start;
  drag.mode = mode;
  drag.index = index;
  drag.start_position = at;
  return drag;
}

TEST(TransformHandles, CornerDragsScaleFlipAndClamp) {
  struct Case {
    const char* what;
    ViewPoint to;
    bool lock;
    double scale_x, scale_y;
    bool flip_x, flip_y;
  };
  // The scale is the pointer's offset from the pivot over the corner's, per axis: (150 - 50) /
  // (100 - 50) = 2. For x = 0 the ratio is -1, which is stored as scale 1 with flip_x set, so
  // scales stay positive. A ratio of 300 is cut to 100, and one near 0.000002 is raised to 0.01.
  const Case cases[] = {
      {"twice the size", {150, 150}, false, 2, 2, false, false},
      {"across the pivot flips x", {0, 100}, false, 1, 1, true, false},
      {"past 100 stops at 100", {50 + 50 * 300, 100}, false, 100, 1, false, false},
      {"below 0.01 stops at 0.01", {50.0001f, 100}, false, 0.01, 1, false, false},
      {"free aspect", {150, 100}, false, 2, 1, false, false},
      {"locked aspect takes the larger ratio", {150, 100}, true, 2, 2, false, false},
      {"locked aspect stops both at 100", {50 + 50 * 300, 100}, true, 100, 100, false, false},
  };
  for (const Case& c : cases) {
    const HandleDrag drag = drag_from(identity(), HandleMode::corner, 2, {100, 100});
    // The last two arguments are shift and the aspect lock, in that order.
    const auto next = drag_transform_handle(drag, square, c.to, false, c.lock);
    ASSERT_TRUE(next) << c.what;
    EXPECT_NEAR(next->scale_x, c.scale_x, 1e-4) << c.what;
    EXPECT_NEAR(next->scale_y, c.scale_y, 1e-4) << c.what;
    EXPECT_EQ(next->flip_x, c.flip_x) << c.what;
    EXPECT_EQ(next->flip_y, c.flip_y) << c.what;
  }
  // Shift makes the change uniform too.
  const HandleDrag drag = drag_from(identity(), HandleMode::corner, 2, {100, 100});
  // The same pointer position as the free aspect row, where y stayed at 1; with shift, y follows
  // the larger ratio of x.
  const auto shifted = drag_transform_handle(drag, square, {150, 100}, true, false);
  ASSERT_TRUE(shifted);
  EXPECT_NEAR(shifted->scale_y, 2, 1e-6);
}

// Canvas y grows downwards, so growing degrees turn clockwise on screen and -90 is straight above
// the pivot. The radius 59 puts that point at y = -9, where the round handle sits for 18 points at
// zoom 2.
ViewPoint around_pivot(double degrees, double radius = 59) {
  const double a = degrees * 3.141592653589793 / 180.0;
  return {static_cast<float>(50 + radius * std::cos(a)), static_cast<float>(50 + radius * std::sin(a))};
}

TEST(TransformHandles, RotationSnapsWithShiftAndWraps) {
  struct Case {
    const char* what;
    double start_angle;
    double turn;
    bool shift;
    double angle;
  };
  // Shift snaps the resulting angle, not the turn: 170 + 13 = 183 goes to 180 and then wraps to
  // -180. Snapping the turn to 15 would give 185, which is -175.
  const Case cases[] = {
      {"free", 0, 37, false, 37},
      {"shift snaps to 15", 0, 37, true, 30},
      {"shift snaps 8 to 15", 0, 8, true, 15},
      {"past 180 wraps", 170, 20, false, -170},
      {"snapped onto 180 wraps to -180", 170, 13, true, -180},
      {"backwards past -180", -170, -20, false, 170},
  };
  for (const Case& c : cases) {
    engine::TransformParameters start = identity();
    start.angle = c.start_angle;
    // The press is above the pivot even when the start angle is 170: the turn between press and
    // pointer is what gets added to the start angle.
    const HandleDrag drag = drag_from(start, HandleMode::rotate, 4, around_pivot(-90));
    const auto next = drag_transform_handle(drag, square, around_pivot(-90 + c.turn), c.shift, false);
    ASSERT_TRUE(next) << c.what;
    EXPECT_NEAR(next->angle, c.angle, 1e-3) << c.what;
  }
  // The range is -180 included to 180 excluded, so 180 and 540 both become -180, while -180 stays.
  const double wraps[][2] = {{190, -170}, {180, -180}, {-190, 170}, {540, -180}, {0, 0}, {-180, -180}};
  for (const auto& w : wraps) EXPECT_DOUBLE_EQ(wrap_angle(w[0]), w[1]) << w[0];
}

TEST(TransformHandles, SkewDragsSnapToFiveAndStopAtEighty) {
  struct Case {
    const char* what;
    std::uint8_t edge;
    double dx, dy;
    bool shift;
    // Top and bottom edges change skew_x through dx, the sides change skew_y through dy. The
    // bottom's lever is 50, so 50 / 50 gives 45 degrees; the left's is -50, so a large downward
    // drag heads for -90 and stops at -80.
    double skew_x, skew_y;
  };
  // Top edge: lever -50, tangent -dx/50; right edge: lever 50, tangent dy/50.
  const Case cases[] = {
      {"top 45", 0, -50, 0, false, 45, 0},
      {"top shift snaps 38.66 to 40", 0, -40, 0, true, 40, 0},
      {"top stops at 80", 0, -100000, 0, false, 80, 0},
      {"bottom the other way", 2, 50, 0, false, 45, 0},
      {"right edge", 1, 0, 50, false, 0, 45},
      {"left stops at -80", 3, 0, 100000, true, 0, -80},
  };
  for (const Case& c : cases) {
    const auto next = skew_edge_drag(identity(), square, c.edge, c.dx, c.dy, c.shift);
    ASSERT_TRUE(next) << c.what;
    EXPECT_NEAR(next->skew_x, c.skew_x, 1e-9) << c.what;
    EXPECT_NEAR(next->skew_y, c.skew_y, 1e-9) << c.what;
  }
  // The pivot on the edge leaves no lever.
  engine::TransformParameters on_edge = identity();
  on_edge.pivot_x = 50;
  // The pivot now has the top edge's own y, so the lever is 0 and no tangent can be formed; the
  // drag returns no value instead of an angle.
  on_edge.pivot_y = 0;
  EXPECT_FALSE(skew_edge_drag(on_edge, square, 0, 10, 0, false));
}

TEST(TransformHandles, MovesAndPerspectiveDrags) {
  const HandleDrag move = drag_from(identity(), HandleMode::move, 4, {50, 50});
  struct MoveCase {
    ViewPoint to;
    bool shift;
    double tx, ty;
  };
  // Translations are the pointer minus the press point (50, 50): (60, 53) gives 10 and 3. Shift
  // keeps the axis that moved further and drops the other, and a move of 10000 stops at 8192
  // either way.
  const MoveCase moves[] = {{{60, 53}, false, 10, 3}, {{60, 53}, true, 10, 0}, {{50 + 10000, 50}, false, 8192, 0},
                            {{50, 50 - 10000}, false, 0, -8192}};
  for (const MoveCase& m : moves) {
    const auto next = drag_transform_handle(move, square, m.to, m.shift, false);
    ASSERT_TRUE(next);
    EXPECT_DOUBLE_EQ(next->translate_x, m.tx);
    EXPECT_DOUBLE_EQ(next->translate_y, m.ty);
  }
  struct QuadCase {
    const char* what;
    HandleMode mode;
    std::uint8_t index;
    ViewPoint to;
    bool shift;
    engine::Quad quad;
  };
  // The press is at (0, 0), so the pointer position equals the movement. Edge i moves corners i
  // and i + 1, which for edge 3 means corners 3 and 0. Corner 0 dragged past corner 2 would make
  // an invalid quad, so the result keeps the starting quad and still has a value.
  const QuadCase quads[] = {
      {"corner", HandleMode::corner, 0, {10, 3}, false, {{{10, 3}, {100, 0}, {100, 100}, {0, 100}}}},
      {"corner with shift", HandleMode::corner, 0, {10, 3}, true, {{{10, 0}, {100, 0}, {100, 100}, {0, 100}}}},
      {"right edge", HandleMode::edge, 1, {5, 0}, false, {{{0, 0}, {105, 0}, {105, 100}, {0, 100}}}},
      {"left edge wraps to corner 0", HandleMode::edge, 3, {-5, 0}, false,
       {{{-5, 0}, {100, 0}, {100, 100}, {-5, 100}}}},
      {"across the opposite corner stays", HandleMode::corner, 0, {150, 150}, false,
       {{{0, 0}, {100, 0}, {100, 100}, {0, 100}}}},
  };
  for (const QuadCase& q : quads) {
    const HandleDrag drag = drag_from(perspective(), q.mode, q.index, {0, 0});
    const auto next = drag_transform_handle(drag, square, q.to, q.shift, false);
    ASSERT_TRUE(next) << q.what;
    ASSERT_TRUE(next->quad) << q.what;
    // An exact comparison works because these coordinates are whole numbers that floating point
    // holds exactly.
    EXPECT_EQ(*next->quad, q.quad) << q.what;
  }
}

TEST(TransformHandles, PivotChangesKeepTheArtworkInPlace) {
  engine::TransformParameters turned = identity();
  // The turn is what makes this case demanding: turning about a different point would carry the
  // artwork away unless the translation makes up for it. On an unturned, unscaled target the pivot
  // has no effect on the corners.
  turned.angle = 90;
  const TransformCorners before = *transform_corners(turned, square);
  const HandleDrag drag = drag_from(turned, HandleMode::pivot, 4, {50, 50});
  const auto next = drag_transform_handle(drag, square, {10, 20}, false, false);
  ASSERT_TRUE(next);
  const TransformCorners after = *transform_corners(*next, square);
  // Corners are compared index by index, so a change that kept the outline but turned its corner
  // order would fail too.
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(after[i].x, before[i].x, 1e-3);
    EXPECT_NEAR(after[i].y, before[i].y, 1e-3);
  }
  const std::optional<ViewPoint> pivot = canvas_pivot(*next, square);
  ASSERT_TRUE(pivot);
  EXPECT_NEAR(pivot->x, 10, 1e-3);
  EXPECT_NEAR(pivot->y, 20, 1e-3);
  // The translation must have taken up the difference; zero here would mean the pivot moved
  // without compensation.
  EXPECT_NE(next->translate_x, 0);

  // Centre Pivot on an untouched transform: no translation, no pivot.
  engine::TransformParameters explicit_pivot = identity();
  explicit_pivot.pivot_x = 10;
  explicit_pivot.pivot_y = 20;
  // An empty point asks for the centre, which is stored as no pivot at all instead of as explicit
  // coordinates.
  auto centred = set_transform_pivot(explicit_pivot, square, std::nullopt);
  ASSERT_TRUE(centred.ok());
  EXPECT_FALSE(centred->pivot_x);
  EXPECT_DOUBLE_EQ(centred->translate_x, 0);
  EXPECT_DOUBLE_EQ(centred->translate_y, 0);
  // A compensation beyond 8192 is refused.
  engine::TransformParameters large = identity();
  large.scale_x = 100;
  EXPECT_FALSE(set_transform_pivot(large, square, engine::CanvasPoint{5000, 50}).ok());
}

TEST(TransformPanel, ScaleFieldsUnderTheAspectLock) {
  struct Case {
    const char* what;
    // Old scales are factors while the fields hold percentages, so 1 and 0.5 correspond to 100 and
    // 50.
    double old_x, old_y;
    ScalePercent edited;
    bool lock;
    ScalePercent shown;
  };
  // The edited field is the one that differs from its old percentage, and the other follows by the
  // same ratio: X from 100 to 200 doubles Y from 50 to 100, and Y from 50 to 100 doubles X. With
  // neither changed, both stay.
  const Case cases[] = {
      {"X typed with the lock", 1, 0.5, {200, 50}, true, {200, 100}},
      {"X typed without it", 1, 0.5, {200, 50}, false, {200, 50}},
      {"Y typed with the lock", 1, 0.5, {100, 100}, true, {200, 100}},
      {"nothing typed", 1, 0.5, {100, 50}, true, {100, 50}},
  };
  for (const Case& c : cases) {
    const ScalePercent shown = locked_scale_percent(c.old_x, c.old_y, c.edited, c.lock);
    EXPECT_DOUBLE_EQ(shown.x, c.shown.x) << c.what;
    EXPECT_DOUBLE_EQ(shown.y, c.shown.y) << c.what;
  }
}

TEST(TransformPanel, ApplyIsAllowedOnlyForARealValidChange) {
  engine::TransformParameters moved = identity();
  moved.translate_x = 3;
  // Corner 0 goes to (150, 150), beyond the opposite corner at (100, 100), which makes the quad
  // invalid.
  engine::TransformParameters crossed = perspective();
  (*crossed.quad)[0] = {150, 150};
  // In order: document changed, stroke or pan under way, target ready, panel message present. This
  // is the combination that permits Apply.
  const ApplyFacts ready{false, false, true, false};
  struct Case {
    const char* what;
    ApplyFacts facts;
    engine::TransformParameters parameters;
    bool allowed;
  };
  // The last four rows each flip one fact and reuse the move that the first row allows, so the
  // flipped fact alone explains the refusal.
  const Case cases[] = {
      {"a move", ready, moved, true},
      {"the identity", ready, identity(), false},
      {"identity corners", ready, perspective(), false},
      {"invalid corners", ready, crossed, false},
      {"document changed", {true, false, true, false}, moved, false},
      {"stroke or pan", {false, true, true, false}, moved, false},
      {"target not ready", {false, false, false, false}, moved, false},
      {"a panel message", {false, false, true, true}, moved, false},
  };
  for (const Case& c : cases) EXPECT_EQ(transform_apply_allowed(c.facts, c.parameters, square), c.allowed) << c.what;
}

TEST(TransformPanel, TheMemoryNoticeIsShownInPlainWords) {
  EXPECT_EQ(shown_preview_notice(
                "Transform preview exceeds its separate composite or mask-effect memory limit; disable Preview to apply"),
            "Preview is unavailable for this document. Turn off Preview to apply the transform.");
  // Other notices pass through unchanged.
  EXPECT_EQ(shown_preview_notice("Something else"), "Something else");
}

TEST(TransformPanel, APreviewIsDueOnly150MsAfterTheLastChange) {
  FreeTransformState state;
  state.target_ready = true;
  const ui::Instant start{};
  state.changed_at = start;
  state.parameters.translate_x = 4;
  const PreviewFacts quiet;
  struct Step {
    int at_ms;
    double translate_x;  // the parameters at this frame
    bool dragging;
    bool render;
    std::optional<int> wait_ms;
  };
  // The change at 100 restarts the wait, so the preview is due at 250: 50 ms remain at 200 and 1
  // ms at 249. A drag at 250 holds the render back and gives no wait time; the next step, without
  // the drag, renders at once.
  const Step steps[] = {
      {0, 4, false, false, 150},  {100, 5, false, false, 150}, {200, 5, false, false, 50},
      {249, 5, false, false, 1},  {250, 5, true, false, std::nullopt}, {250, 5, false, true, std::nullopt},
      {400, 5, false, false, std::nullopt},
  };
  for (const Step& s : steps) {
    const ui::Instant now = start + ui::Milliseconds(s.at_ms);
    state.parameters.translate_x = s.translate_x;
    // Has to run before the due check of the same frame. Otherwise the change at 100 would still
    // be timed from 0 and report 50 ms left instead of 150.
    track_transform_change(state, now);
    PreviewFacts facts = quiet;
    facts.dragging = s.dragging;
    const PreviewDue due = transform_preview_due(state, facts, now);
    EXPECT_EQ(due.render, s.render) << s.at_ms;
    EXPECT_EQ(due.wait.has_value(), s.wait_ms.has_value()) << s.at_ms;
    // The line above reports a mismatch without stopping the test, so both values are checked
    // before they are read.
    if (due.wait && s.wait_ms) {
      EXPECT_EQ(due.wait->count(), *s.wait_ms) << s.at_ms;
    }
    // Records what was rendered, as the caller must. Without it the step at 400 would find the
    // same parameters still unpreviewed and render again.
    if (due.render) state.previewed_parameters = state.parameters;
  }
}

}  // namespace
}  // namespace tavelu::desktop
