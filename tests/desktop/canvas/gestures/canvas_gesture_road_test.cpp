// The canvas gestures through the routing into a real session: a rectangle
// drag selects, a plain click deselects, a movement drag moves the layer,
// a polygon's clicks select, and each action carries the revision its
// gesture started at.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "application/builtin_session.h"
#include "application/session/executor.h"
#include "application/session/session_snapshot.h"
#include "desktop/canvas/canvas_cancel.h"
#include "desktop/canvas/canvas_routing.h"
#include "desktop/canvas/gestures/canvas_gestures.h"
#include "configuration/keymap.h"
#include "desktop/commands/shortcut_dispatch.h"
#include "engine/selection/selection_bounds.h"

namespace tavelu::desktop {
namespace {

using application::testing::BuiltinSession;

// One action as the gesture handed it over, with the revision it named, if it named one.
struct Sent {
  std::string action;
  json::Value args;
  std::optional<std::uint64_t> revision;
};

// A session, the canvas state and a road that joins them. The road works on the members declared
// above it and its callback captures this, so a copied or moved fixture would still act on the old
// object. Input state lasts between calls, which lets a test open a gesture in one call and end it
// in another.
struct GestureFixture {
  BuiltinSession painting{64, 48, application::desktop_client};
  CanvasInputState input;
  CanvasPlacement placement;
  i18n::ComposedText status;
  std::vector<Sent> sent;
  CanvasRoad road{painting.session, input, placement, status,
                  [this](std::string_view id, json::Value args, std::optional<std::uint64_t> revision) {
                    // Recorded before it runs, so an action the session refuses is in the list
                    // too. The arguments are copied here because the next statement moves them
                    // away.
                    sent.push_back(Sent{std::string(id), args, revision});
                    auto done = application::execute_action(painting.session,
                                                            Action{std::string(id), std::move(args), revision}, false);
                    // A refusal ends up in the status line, which is why tests print the status
                    // when the list is not as expected.
                    if (!done.ok()) status = action_error_text(done.error());
                    return done.ok();
                  },
                  {}, [] { return Rgb24{10, 20, 30}; }, [] { return 1.0f; }, {}, {}, {}, {}, {}};

  GestureFixture() {
    // The document at (100, 50), two points per pixel.
    placement.canvas = ViewRect{{0, 0}, {400, 300}};
    // 64 * 2 = 128 points wide and 48 * 2 = 96 high. A window point becomes a document pixel by
    // ((x - 100) / 2, (y - 50) / 2), so (170, 120) is (35, 35). Zoom, image and document must
    // agree, or the expected coordinates in the tests no longer hold.
    placement.image = ViewRect{{100, 50}, {228, 146}};
    placement.zoom = 2.0f;
    placement.document = {64, 48};
  }

  void route(const std::vector<ui::InputEvent>& events, std::uint32_t time = 1000) {
    RoutingFrame frame;
    frame.time = time;
    // The zoom repeats the placement's. The view is local, so a change the routing made to it
    // would not reach the next call.
    CanvasView view{2.0f, 0, 0, false};
    route_pointer_events(road, frame, view, events);
  }

  // Press and release arrive in one batch with the same time and no movement between them.
  void click(ViewPoint at, std::uint32_t time) {
    route({ui::PointerButtonEvent{ui::PointerButton::primary, true, at.x, at.y, {}},
           ui::PointerButtonEvent{ui::PointerButton::primary, false, at.x, at.y, {}}},
          time);
  }

  // Each sample goes in as a batch of its own with its own time, so a tap takes two calls and the
  // contact must survive from one to the next.
  void pen(PenPhase phase, ViewPoint at, std::uint32_t time) {
    const PenSample sample{at.x, at.y, 1.0f, time, phase, 0};
    route_pen_samples(road, RoutingFrame{}, std::span<const PenSample>(&sample, 1));
  }

  // The whole drag is one batch. With from equal to to it is a plain click that contains a move of
  // no length.
  void drag(ViewPoint from, ViewPoint to) {
    route({ui::PointerButtonEvent{ui::PointerButton::primary, true, from.x, from.y, {}}, ui::PointerMoved{to.x, to.y},
           ui::PointerButtonEvent{ui::PointerButton::primary, false, to.x, to.y, {}}});
  }
};

TEST(CanvasGestureRoad, ARectangleDragSelectsItsBoundsAtTheStartRevision) {
  GestureFixture f;
  f.input.painting_mode = PaintingMode::selection_rectangle;
  // Read before the drag, because the action it sends may raise the revision. The gesture has to
  // name the one it started at.
  const std::uint64_t revision = f.painting.session.revision;
  // Screen (110, 60) → (150, 90) is document (5, 5) → (25, 20).
  f.drag({110, 60}, {150, 90});
  ASSERT_EQ(f.sent.size(), 1u) << f.status;
  EXPECT_EQ(f.sent[0].action, "selection.shape");
  EXPECT_EQ(f.sent[0].revision, revision);
  EXPECT_EQ(f.sent[0].args, (json::Value{{"kind", "rectangle"}, {"mode", "replace"}, {"x", 5.0f}, {"y", 5.0f},
                                         {"width", 20.0f}, {"height", 15.0f}}));
  EXPECT_TRUE(f.status.empty()) << f.status;
  auto bounds = engine::require_nonempty_selection(f.painting.session.document);
  ASSERT_TRUE(bounds.ok());
  // The far edge is exclusive: 5 + 20 = 25.
  EXPECT_EQ(bounds.value().x0, 5u);
  EXPECT_EQ(bounds.value().x1, 25u);
  EXPECT_FALSE(f.input.contact);
  EXPECT_FALSE(f.input.selection_shape);
  // A plain click now deselects.
  f.drag({130, 70}, {130, 70});
  // The click at (130, 70) is document (15, 10), inside the selected rectangle, so it deselects
  // there too and does not need to land outside.
  ASSERT_EQ(f.sent.size(), 2u);
  EXPECT_EQ(f.sent[1].action, "selection.deselect");
  EXPECT_FALSE(f.painting.session.document.selection.current);
}

TEST(CanvasGestureRoad, TheShiftOfTheModifiersAddsToTheSelection) {
  GestureFixture f;
  f.input.painting_mode = PaintingMode::selection_ellipse;
  // The modifiers travel with the button events; the move between them carries none.
  ui::Modifiers shift;
  shift.shift = true;
  f.route({ui::PointerButtonEvent{ui::PointerButton::primary, true, 110, 60, shift}, ui::PointerMoved{150, 90},
           ui::PointerButtonEvent{ui::PointerButton::primary, false, 150, 90, shift}});
  ASSERT_EQ(f.sent.size(), 1u);
  EXPECT_EQ(f.sent[0].args["mode"], "add");
  EXPECT_EQ(f.sent[0].args["kind"], "ellipse");
}

TEST(CanvasGestureRoad, APolygonClosesOnItsFirstVertexAndSendsItsVertices) {
  GestureFixture f;
  f.input.painting_mode = PaintingMode::selection_polygon;
  const auto click = [&](float x, float y, std::uint32_t time) {
    f.route({ui::PointerButtonEvent{ui::PointerButton::primary, true, x, y, {}},
             ui::PointerButtonEvent{ui::PointerButton::primary, false, x, y, {}}},
            time);
  };
  // The three clicks are document (5, 5), (35, 5) and (35, 35). Each one is a complete press and
  // release, yet the shape has to stay open and nothing may be sent.
  click(110, 60, 1000);
  click(170, 60, 2000);
  click(170, 120, 3000);
  EXPECT_TRUE(f.sent.empty());
  ASSERT_TRUE(f.input.selection_shape);
  EXPECT_EQ(f.input.selection_shape->points.size(), 3u);
  // This is document (6, 6), one pixel each way from the first vertex. It is near enough to close
  // the shape and is not added as a fourth vertex, as the points sent show.
  click(112, 62, 4000);
  ASSERT_EQ(f.sent.size(), 1u) << f.status;
  EXPECT_EQ(f.sent[0].args["kind"], "polygon");
  EXPECT_EQ(f.sent[0].args["points"], json::Value::parse("[[5,5],[35,5],[35,35]]"));
  EXPECT_TRUE(f.painting.session.document.selection.current);
}

// A key going down, without modifiers.
ui::InputEvent key(ui::Key key) { return ui::KeyEvent{key, std::nullopt, true, false, {}}; }

// Each case opens a gesture, publishes its states, fires one of the two triggers and lets the
// canvas handle its keys. Whatever the trigger, the gesture must be gone, nothing sent and the
// states back at their defaults.
TEST(CanvasGestureRoad, EscapeOrTheCancelShortcutEndsAGestureWithoutItsAction) {
  enum class Gesture { rectangle, polygon, gradient, stale_gradient };
  // Escape read by the canvas itself, or the cancel shortcut marking the
  // states the canvas published.
  enum class Trigger { escape, shortcut };
  constexpr std::uint8_t A = CanvasCancelStates::absent;
  constexpr std::uint8_t P = CanvasCancelStates::present;
  struct Case {
    const char* name;
    Gesture gesture;
    Trigger trigger;
    // What publishing must give while the gesture is still open. The shapes fill the first entry
    // and the gradient the other two, the last of them just while the document is at the revision
    // the drag began with.
    CanvasCancelStates published;
  };
  const Case cases[] = {
      {"rectangle, Escape", Gesture::rectangle, Trigger::escape, {P, A, A}},
      {"rectangle, cancel shortcut", Gesture::rectangle, Trigger::shortcut, {P, A, A}},
      {"polygon, Escape", Gesture::polygon, Trigger::escape, {P, A, A}},
      {"polygon, cancel shortcut", Gesture::polygon, Trigger::shortcut, {P, A, A}},
      {"gradient, Escape", Gesture::gradient, Trigger::escape, {A, P, P}},
      {"gradient, cancel shortcut", Gesture::gradient, Trigger::shortcut, {A, P, P}},
      // The document moved on under the drag: the shortcut lets it go.
      {"gradient on an older revision, cancel shortcut", Gesture::stale_gradient, Trigger::shortcut, {A, P, A}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GestureFixture f;
    CanvasCancelStates cancel;
    switch (c.gesture) {
      case Gesture::rectangle:
        f.input.painting_mode = PaintingMode::selection_rectangle;
        // There is no release, so the drag is still open when the trigger comes.
        f.route({ui::PointerButtonEvent{ui::PointerButton::primary, true, 110, 60, {}}, ui::PointerMoved{150, 90}});
        break;
      case Gesture::polygon:
        f.input.painting_mode = PaintingMode::selection_polygon;
        f.click({110, 60}, 1000);
        f.click({170, 60}, 2000);
        f.click({170, 120}, 3000);
        break;
      case Gesture::gradient:
      case Gesture::stale_gradient:
        f.input.painting_mode = PaintingMode::gradient;
        f.route({ui::PointerButtonEvent{ui::PointerButton::primary, true, 110, 60, {}}, ui::PointerMoved{150, 90}});
        // This runs on the session directly and not through the road, so it raises the revision
        // under the drag without appearing in the list of sent actions.
        if (c.gesture == Gesture::stale_gradient) f.painting.ok("layer.add");
        break;
    }
    // This has to come before the shortcut is matched, since the matcher is given these states and
    // marks the open gesture in them.
    publish_canvas_cancel_states(cancel, f.input, f.painting.session);
    EXPECT_EQ(cancel, c.published);
    std::vector<ui::InputEvent> events;
    if (c.trigger == Trigger::escape) {
      events.push_back(key(ui::Key::Escape));
    } else {
      const std::vector<ui::InputEvent> pressed = {key(ui::Key::Escape)};
      // No command comes out of the match: the key is used up by the cancel. The event list for
      // the canvas stays empty in this branch, so the marks left in the states are all that tells
      // the canvas to end the gesture.
      EXPECT_TRUE(match_shortcut_events(configuration::default_keymap(), pressed, {}, cancel).empty());
    }
    handle_canvas_keys(f.road, cancel, events);
    EXPECT_FALSE(f.input.selection_shape);
    EXPECT_FALSE(f.input.gradient.active);
    EXPECT_FALSE(f.input.contact);
    EXPECT_TRUE(f.sent.empty());
    // Publishing again shows that the marks are cleared as well. One left over could end the next
    // gesture.
    publish_canvas_cancel_states(cancel, f.input, f.painting.session);
    EXPECT_EQ(cancel, CanvasCancelStates{});
  }
}

TEST(CanvasGestureRoad, EnterClosesAnOpenPolygonOnly) {
  GestureFixture f;
  // Nothing is published into these states, so the canvas has only the key events to act on.
  CanvasCancelStates cancel;
  f.input.painting_mode = PaintingMode::selection_rectangle;
  f.route({ui::PointerButtonEvent{ui::PointerButton::primary, true, 110, 60, {}}, ui::PointerMoved{150, 90}});
  // Enter neither finishes nor drops a rectangle drag. The release below still completes it and
  // sends its one action.
  handle_canvas_keys(f.road, cancel, std::vector<ui::InputEvent>{key(ui::Key::Enter)});
  EXPECT_TRUE(f.input.selection_shape);
  EXPECT_TRUE(f.sent.empty());
  f.route({ui::PointerButtonEvent{ui::PointerButton::primary, false, 150, 90, {}}});
  ASSERT_EQ(f.sent.size(), 1u);

  f.input.painting_mode = PaintingMode::selection_polygon;
  // The polygon is opened on the same fixture, so its action will be the second in the list.
  f.click({110, 60}, 10000);
  f.click({170, 60}, 11000);
  f.click({170, 120}, 12000);
  // Escape is not pressed: a released Escape does nothing either.
  handle_canvas_keys(f.road, cancel,
                     std::vector<ui::InputEvent>{ui::KeyEvent{ui::Key::Escape, std::nullopt, false, false, {}},
                                                 key(ui::Key::Enter)});
  // The released Escape stood before Enter in the same batch. Had it dropped the polygon, Enter
  // would have found nothing to close and the count would still be one.
  ASSERT_EQ(f.sent.size(), 2u) << f.status;
  EXPECT_EQ(f.sent[1].action, "selection.shape");
  EXPECT_EQ(f.sent[1].args["points"], json::Value::parse("[[5,5],[35,5],[35,35]]"));
  EXPECT_FALSE(f.input.selection_shape);
  EXPECT_FALSE(f.input.contact);
}

TEST(CanvasGestureRoad, APenTapAddsAPolygonVertexAndItsHoverDrawsTheBand) {
  GestureFixture f;
  f.input.painting_mode = PaintingMode::selection_polygon;
  f.click({110, 60}, 1000);
  f.click({170, 60}, 2000);
  // The pen's tap is the third vertex, the mouse's clicks stay.
  f.pen(PenPhase::down, {170, 120}, 3000);
  // The vertex is there once the tap is complete. Mouse and pen add to the same open shape, so the
  // count below is two clicks and one tap.
  f.pen(PenPhase::up, {170, 120}, 3050);
  ASSERT_TRUE(f.input.selection_shape);
  EXPECT_EQ(f.input.selection_shape->points.size(), 3u);
  f.pen(PenPhase::hover, {130, 110}, 3100);
  // The hover point is kept in document pixels, (130 - 100) / 2 = 15 and (110 - 50) / 2 = 30,
  // apart from the vertices, so hovering does not lengthen the polygon.
  EXPECT_EQ(f.input.selection_shape->current, (ViewPoint{15, 30}));
  // Document (5.5, 5.5), close enough to the first vertex to close the shape, as a mouse click
  // would.
  f.pen(PenPhase::down, {111, 61}, 4000);
  f.pen(PenPhase::up, {111, 61}, 4050);
  ASSERT_EQ(f.sent.size(), 1u) << f.status;
  EXPECT_EQ(f.sent[0].args["points"], json::Value::parse("[[5,5],[35,5],[35,35]]"));
}

TEST(CanvasGestureRoad, APenCancelDropsAnOpenPolygon) {
  GestureFixture f;
  f.input.painting_mode = PaintingMode::selection_polygon;
  f.click({110, 60}, 1000);
  f.click({170, 60}, 2000);
  // The pen was not down before. Its cancel alone is enough to drop vertices the mouse placed.
  f.pen(PenPhase::cancel, {170, 60}, 2100);
  EXPECT_FALSE(f.input.selection_shape);
  EXPECT_TRUE(f.sent.empty());
}

TEST(CanvasGestureRoad, AMovementDragMovesTheLayerByWholePixels) {
  GestureFixture f;
  f.input.painting_mode = PaintingMode::move;
  // Taken before the drag, since the move it sends may change the revision.
  const std::uint64_t revision = f.painting.session.revision;
  // (20.8, -21.2) points at zoom 2: (10.4, -10.6) pixels.
  f.drag({150, 100}, {170.8f, 78.8f});
  ASSERT_EQ(f.sent.size(), 1u) << f.status;
  EXPECT_EQ(f.sent[0].action, "canvas.move");
  EXPECT_EQ(f.sent[0].revision, revision);
  // The distances are rounded to whole pixels: 10.4 becomes 10 and -10.6 becomes -11, where
  // cutting off the fraction would give -10. With no movement options set, the target is the
  // layer.
  EXPECT_EQ(f.sent[0].args, (json::Value{{"target", "layer"}, {"dx", 10}, {"dy", -11}}));
  EXPECT_TRUE(f.status.empty()) << f.status;
  EXPECT_FALSE(f.input.movement);
}

TEST(CanvasGestureRoad, AMovementWhoseDocumentChangedIsCancelled) {
  GestureFixture f;
  f.input.painting_mode = PaintingMode::move;
  // The button stays down, so the movement is open while the document changes below.
  f.route({ui::PointerButtonEvent{ui::PointerButton::primary, true, 150, 100, {}}, ui::PointerMoved{170, 100}});
  ASSERT_TRUE(f.input.movement);
  // An edit from elsewhere raises the revision. The release must then send nothing, because the
  // distance was dragged against a document that no longer stands.
  f.painting.ok("selection.all");
  f.route({ui::PointerButtonEvent{ui::PointerButton::primary, false, 170, 100, {}}});
  EXPECT_TRUE(f.sent.empty());
  EXPECT_EQ(f.status, "Document changed; movement cancelled");
}

TEST(CanvasGestureRoad, SelectionMovementWithoutASelectionIsRefused) {
  GestureFixture f;
  f.input.painting_mode = PaintingMode::move;
  // The options are written straight into the session's state, which leaves the document without
  // any selection for this target to move.
  f.painting.session.state_entries["movement.options"] = json::Value{{"target", "selection_mask"}};
  f.drag({150, 100}, {170, 100});
  EXPECT_TRUE(f.sent.empty());
  // Just the prefix is compared, so the rest of the message may change without breaking the test.
  EXPECT_NE(f.status.text().find("movement: "), std::string::npos) << f.status;
}

// A movement that could not be carried out is refused when the button goes down, with the reason
// in the status line, so the user does not drag something that would fail at the release.
TEST(CanvasGestureRoad, AMovementCanvasMoveWouldRefuseIsRefusedAtThePress) {
  struct Case {
    const char* name;
    // Brings a new fixture into the state to be refused, before the press.
    std::function<void(GestureFixture&)> arrange;
    std::string status;
  };
  // The id is read from the fixture passed in, because each case runs on a session of its own.
  const auto first_id = [](GestureFixture& f) { return f.painting.session.document.layers.records[0].id; };
  const std::vector<Case> cases = {
      {"the selected pixels of a hidden layer",
       [](GestureFixture& f) {
         f.painting.ok("selection.all");
         f.painting.ok("layer.set", json::Value{{"index", 0}, {"visible", false}});
         f.painting.session.state_entries["movement.options"] = json::Value{{"target", "selection"}};
       },
       "movement: Make the active layer visible before moving pixels"},
      {"a raster mask whose owner's position is locked",
       [&](GestureFixture& f) {
         f.painting.ok("mask.create", json::Value{{"owner", {{"kind", "layer"}, {"id", first_id(f)}}}});
         f.painting.ok("layer.set", json::Value{{"index", 0}, {"position_locked", true}});
       },
       "position_locked: Unlock layer position before moving its raster mask"},
      {"the selected pixels of a document with raster masks",
       [&](GestureFixture& f) {
         f.painting.ok("mask.create", json::Value{{"owner", {{"kind", "layer"}, {"id", first_id(f)}}}});
         // The second case makes the same mask and its refusal speaks of moving that mask. Here
         // the target is set back to the layer's pixels, so that the refusal is about the selected
         // pixels.
         f.painting.ok("mask.target", json::Value{{"target", {{"kind", "layer_pixels"}}}});
         f.painting.ok("selection.all");
         f.painting.session.state_entries["movement.options"] = json::Value{{"target", "selection"}};
       },
       "mask_editing_pending: This operation requires mask-aware editing support; the document and raster masks "
       "are unchanged"},
      {"a linked set with a pixel-locked layer",
       [&](GestureFixture& f) {
         f.painting.ok("layer.add");
         const std::uint64_t second = f.painting.session.document.layers.records[1].id;
         // The layers are linked before the lock is set. One locked layer is enough to refuse the
         // whole set.
         f.painting.ok("layer.links.set", json::Value{{"layer_ids", {first_id(f), second}}, {"linked", true}});
         f.painting.ok("layer.set", json::Value{{"index", 0}, {"pixel_locked", true}});
       },
       "movement: Unlock layer pixels before moving them"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GestureFixture f;
    f.input.painting_mode = PaintingMode::move;
    c.arrange(f);
    // The press is routed alone, so the status checked below can come from nothing later in the
    // drag.
    f.route({ui::PointerButtonEvent{ui::PointerButton::primary, true, 150, 100, {}}});
    EXPECT_FALSE(f.input.movement);
    EXPECT_FALSE(f.input.contact);
    EXPECT_EQ(f.status, c.status);
    // After a refused press the rest of the drag must stay without effect: the move may not open a
    // movement and the release may not send one.
    f.route({ui::PointerMoved{170, 100}, ui::PointerButtonEvent{ui::PointerButton::primary, false, 170, 100, {}}});
    EXPECT_TRUE(f.sent.empty());
  }
}

TEST(CanvasGestureRoad, ABrushAdjustPenDragSetsRadiusAndHardnessOnce) {
  GestureFixture f;
  // Gives the drag known values to start from, and comes before the revision is read because the
  // adjustment has to name the revision after this change.
  f.painting.ok("brush.set", json::Value{{"radius", 8.0}, {"hardness", 0.5}});
  const std::uint64_t revision = f.painting.session.revision;
  RoutingFrame frame;
  frame.holds.brush_adjust = true;
  // The drag is measured in units of the control height, so distances scale with it: 10.2 * 26 =
  // 265.2 points to the right and 3.2 * 26 = 83.2 points up.
  frame.control_height = 26.0f;
  // 10.2 × scale right and 3.2 × scale up: radius 200, hardness 1.
  const float right = 150 + 10.2f * 26.0f;
  const float up = 100 - 3.2f * 26.0f;
  const std::vector<PenSample> samples = {PenSample{150, 100, 0.5f, 10, PenPhase::down, 0},
                                          PenSample{200, 90, 0.5f, 20, PenPhase::move, 0},
                                          PenSample{right, up, 0.5f, 30, PenPhase::move, 0}};
  route_pen_samples(f.road, frame, samples);
  // While the pen is down the new values live in the input state alone. Nothing is sent, and the
  // session has no contact, so the pressed pen does not paint.
  EXPECT_EQ(f.input.brush_adjust.phase, BrushAdjustPhase::live);
  EXPECT_EQ(f.input.brush_adjust.live, (BrushAdjustValues{200.0f, 1.0f}));
  EXPECT_TRUE(f.sent.empty());
  EXPECT_FALSE(f.painting.session.contact.active());
  // The pen lifts where it last was. The release sends both values in a single action, however
  // many moves came before it.
  const std::vector<PenSample> up_sample = {PenSample{right, up, 0.5f, 40, PenPhase::up, 0}};
  route_pen_samples(f.road, frame, up_sample);
  ASSERT_EQ(f.sent.size(), 1u) << f.status;
  EXPECT_EQ(f.sent[0].action, "brush.set");
  EXPECT_EQ(f.sent[0].revision, revision);
  EXPECT_EQ(f.sent[0].args, (json::Value{{"radius", 200.0f}, {"hardness", 1.0f}}));
  // The action was carried out and not just recorded.
  EXPECT_EQ(f.painting.session.parameters.radius, 200.0f);
  EXPECT_EQ(f.input.brush_adjust.phase, BrushAdjustPhase::none);
}

// Each case changes one thing on a new fixture and asks the check directly, without routing
// samples, so a failure names the condition that was missed.
TEST(CanvasGestureRoad, TheBrushAdjustNeedsACanvasIdleInEachOfItsSevenWays) {
  struct Case {
    const char* name;
    std::function<void(GestureFixture&)> arrange;
  };
  const std::vector<Case> cases = {
      {"the canvas locked", [](GestureFixture& f) { f.road.around.locked = true; }},
      {"the fill mode with the brush tool", [](GestureFixture& f) { f.input.painting_mode = PaintingMode::fill; }},
      {"a selection mode with the brush tool",
       [](GestureFixture& f) { f.input.painting_mode = PaintingMode::selection_lasso; }},
      {"the picker tool", [](GestureFixture& f) { f.input.tool_copy = static_cast<std::uint8_t>(engine::ToolKind::picker); }},
      {"the canvas held", [](GestureFixture& f) { f.road.around.held = true; }},
      {"Free Transform open", [](GestureFixture& f) { f.road.around.free_transform_open = true; }},
      {"the Liquify dialog open", [](GestureFixture& f) { f.road.around.liquify_open = true; }},
      {"an open polygon", [](GestureFixture& f) { f.input.selection_shape = SelectionGesture{}; }},
      {"a movement", [](GestureFixture& f) { f.input.movement = CanvasMovement{}; }},
      {"a gradient drag", [](GestureFixture& f) { f.input.gradient.active = true; }},
      {"the canvas contact", [](GestureFixture& f) { f.input.contact = true; }},
      {"a pen contact", [](GestureFixture& f) { f.input.pen_contact = true; }},
      {"a session contact", [](GestureFixture& f) {
         // This contact is started in the session and does not pass through the canvas, so the
         // canvas's own contact flags stay unset. The check has to ask the session as well.
         f.painting.ok("canvas.pointer", json::Value{{"phase", "down"}, {"x", 4}, {"y", 4}});
       }},
      {"a contact start snapshot", [](GestureFixture& f) {
         // A snapshot without an active contact already counts as busy.
         f.painting.session.contact.recording = application::SessionSnapshot{};
       }},
  };
  {
    // The untouched fixture is idle. Without this, a check that refused everything would pass all
    // the cases.
    GestureFixture f;
    EXPECT_TRUE(canvas_idle_for_brush_adjust(f.road));
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GestureFixture f;
    c.arrange(f);
    EXPECT_FALSE(canvas_idle_for_brush_adjust(f.road));
  }
}

TEST(CanvasGestureRoad, ABrushAdjustClickOrAChangedBrushSendsNothing) {
  GestureFixture f;
  RoutingFrame frame;
  frame.holds.brush_adjust = true;
  // Press and release lie 5 points right and 4 up from each other, which still counts as a click
  // and leaves the brush alone.
  const std::vector<PenSample> click = {PenSample{150, 100, 1, 10, PenPhase::down, 0},
                                        PenSample{155, 96, 1, 20, PenPhase::up, 0}};
  route_pen_samples(f.road, frame, click);
  EXPECT_TRUE(f.sent.empty());
  // The second part drags 200 points to the right, far enough to be an adjustment, and leaves the
  // pen down.
  const std::vector<PenSample> down = {PenSample{150, 100, 1, 10, PenPhase::down, 0},
                                       PenSample{350, 100, 1, 20, PenPhase::move, 0}};
  route_pen_samples(f.road, frame, down);
  // The brush changes under the open adjustment, so the values the drag started from no longer
  // hold.
  f.painting.ok("brush.set", json::Value{{"radius", 3.0}});
  keep_brush_adjust(f.road);
  // The phase is ended and not none, because the pen is still down. The release that follows
  // belongs to the ended adjustment and must not send its values over the new radius of 3.
  EXPECT_EQ(f.input.brush_adjust.phase, BrushAdjustPhase::ended);
  const std::vector<PenSample> up = {PenSample{350, 100, 1, 30, PenPhase::up, 0}};
  route_pen_samples(f.road, frame, up);
  EXPECT_TRUE(f.sent.empty());
}

}  // namespace
}  // namespace tavelu::desktop
