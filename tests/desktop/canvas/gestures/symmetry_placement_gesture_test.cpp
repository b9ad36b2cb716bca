// Placing the symmetry axes on the canvas: a drag sets the candidate axes,
// the release sends them once, a secondary press or a moved view cancels,
// and the panel's text and place.

#include <gtest/gtest.h>

#include "desktop/canvas/gestures/symmetry_placement_gesture.h"
#include "desktop/canvas/overlays/symmetry_placement_hud.h"

namespace tavelu::desktop {
namespace {

// A 1000 × 500 document at (100, 50), zoom 0.5, in a 800 × 600 canvas.
PlacementCanvas canvas_of(MirrorFlags mirror = {}) {
  return PlacementCanvas{ViewRect{{0, 0}, {800, 600}}, ViewRect{{100, 50}, {600, 300}}, 0.5f, {1000, 500}, mirror,
                         true, true, 0};
}

// The starting axes, document 3 and revision 8 match what the send helper passes, so a release is
// refused only when a test changes one of them or leaves the axes where they were.
std::optional<SymmetryPlacementStart> placing(std::uint8_t symmetry = 1) {
  SymmetryPlacementStart start;
  start.document_identity = 3;
  start.revision = 8;
  start.axis_x = 0.5f;
  start.axis_y = 0.5f;
  start.symmetry = symmetry;
  return start;
}

PlacementOutcome send(std::optional<SymmetryPlacementStart>& p, PlacementEvent event, ViewPoint at,
                      const PlacementCanvas& canvas = canvas_of(), std::uint8_t button = placement_mouse_button) {
  return place_symmetry_on_canvas(p, event, button, at, canvas, PlacementBrush{1, 0.5f, 0.5f}, true, 3, 8);
}

// The image is 500 points wide from x = 100, so 200 maps to (200 - 100) / 500 = 0.2 and 250 to
// 0.3. With symmetry 1 only x follows the pointer and y keeps its 0.5. The release empties the
// placement, so nothing is left to send a second time.
TEST(SymmetryPlacementGesture, ADragPlacesTheAxisAndTheReleaseSendsItOnce) {
  auto p = placing();
  EXPECT_TRUE(send(p, PlacementEvent::down, {200, 100}).consumed);
  ASSERT_TRUE(p && p->dragging_button);
  EXPECT_FLOAT_EQ(p->axis_x, 0.2f);
  EXPECT_TRUE(send(p, PlacementEvent::move, {350, 100}).consumed);
  EXPECT_FLOAT_EQ(p->axis_x, 0.5f);
  // The drag has to leave 0.5 before the release, because that is the brush's own axis and would
  // send nothing.
  send(p, PlacementEvent::move, {250, 100});
  const PlacementOutcome up = send(p, PlacementEvent::up, {250, 100});
  EXPECT_TRUE(up.consumed);
  EXPECT_FALSE(p);
  ASSERT_TRUE(up.brush_set);
  EXPECT_EQ(up.revision, 8u);
  EXPECT_EQ(*up.brush_set, (json::Value{{"symmetry", "vertical"}, {"symmetry_x", 0.3f}, {"symmetry_y", 0.5f}}));
}

TEST(SymmetryPlacementGesture, TheBrushsOwnAxesOrAChangedDocumentSendNothing) {
  auto p = placing();
  send(p, PlacementEvent::down, {350, 100});
  EXPECT_FALSE(send(p, PlacementEvent::up, {350, 100}).brush_set);
  auto q = placing();
  send(q, PlacementEvent::down, {200, 100});
  // Here the axis did change, to 0.2, but the revision is now 9 while the placement began at 8.
  EXPECT_FALSE(place_symmetry_on_canvas(q, PlacementEvent::up, placement_mouse_button, {200, 100}, canvas_of(),
                                        PlacementBrush{1, 0.5f, 0.5f}, true, 3, 9)
                   .brush_set);
}

// Unmirrored, x = 790 would give 1.38 and is held at 1. Mirrored, the fraction runs from the
// right, so the image's left edge at x = 100 is 1 as well.
TEST(SymmetryPlacementGesture, BeyondTheEdgeTheAxisStopsAtOneAlsoMirrored) {
  auto p = placing();
  send(p, PlacementEvent::down, {590, 100});
  send(p, PlacementEvent::move, {790, 100});
  EXPECT_EQ(p->axis_x, 1.0f);
  auto m = placing();
  const PlacementCanvas mirrored = canvas_of({true, false});
  send(m, PlacementEvent::down, {110, 100}, mirrored);
  send(m, PlacementEvent::move, {100, 100}, mirrored);
  EXPECT_EQ(m->axis_x, 1.0f);
}

// Cancelling during a drag keeps the placement alive, only marked, until the button that began it
// is released. That way the rest of the drag is still consumed instead of reaching the canvas, and
// the release ends it without sending.
TEST(SymmetryPlacementGesture, ASecondaryPressCancelsTheDragAndTheNextDownGoesOn) {
  auto p = placing(3);
  send(p, PlacementEvent::down, {200, 100});
  cancel_symmetry_placement(p);
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->cancelled);
  // Another button's events are swallowed without a change.
  EXPECT_TRUE(send(p, PlacementEvent::up, {300, 200}, canvas_of(), placement_pen_button).consumed);
  EXPECT_TRUE(p);
  const PlacementOutcome up = send(p, PlacementEvent::up, {300, 200});
  EXPECT_FALSE(up.brush_set);
  EXPECT_FALSE(p);
  // Between drags a secondary press closes; a down while cancelled is passed on.
  auto q = placing();
  cancel_symmetry_placement(q);
  EXPECT_FALSE(q);
  auto r = placing();
  // The mark is set by hand with no drag running. The next down then closes the placement and is
  // reported as not consumed, so the caller can treat it as an ordinary press.
  r->cancelled = true;
  EXPECT_FALSE(send(r, PlacementEvent::down, {200, 100}).consumed);
  EXPECT_FALSE(r);
}

TEST(SymmetryPlacementGesture, AViewChangeDuringADragCancelsItButNotBetweenDrags) {
  auto p = placing();
  PlacementCanvas moved = canvas_of();
  moved.image.min.x += 10;
  moved.image.max.x += 10;
  keep_symmetry_placement(p, moved, true);
  EXPECT_FALSE(p->cancelled);
  // The press is sent with the unmoved canvas, so the image shifted by 10 points differs from the
  // view the drag began in. Before the press the same shift was harmless.
  send(p, PlacementEvent::down, {200, 100});
  keep_symmetry_placement(p, moved, true);
  EXPECT_TRUE(p->cancelled);
  auto q = placing();
  // The view is unchanged here; the false flag alone drops the placement.
  keep_symmetry_placement(q, canvas_of(), false);
  EXPECT_FALSE(q);
}

TEST(SymmetryPlacementGesture, ThePanelTextAndPlace) {
  EXPECT_EQ(placement_value_text(1, 0.5f, 0.25f, {1000, 400}), "X  500.0 px");
  EXPECT_EQ(placement_value_text(2, 0.5f, 0.25f, {1000, 400}), "Y  100.0 px");
  EXPECT_EQ(placement_value_text(3, 0.5f, 0.25f, {1000, 400}), "X  500.0 px    Y  100.0 px");
  const ViewRect clip{{0, 0}, {800, 600}};
  // The panel is centred, (800 - 200) / 2 = 300, and sits 6 from the top. At the bottom its top
  // edge is 600 - 6 - 40 = 554.
  EXPECT_EQ(placement_panel_rect(clip, {200, 40}, 6, 300), (ViewRect{{300, 6}, {500, 46}}));
  // A pointer near the top sends it to the bottom.
  EXPECT_EQ(placement_panel_rect(clip, {200, 40}, 6, 30), (ViewRect{{300, 554}, {500, 594}}));
}

}  // namespace
}  // namespace tavelu::desktop
