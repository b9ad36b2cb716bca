// The road from the canvas to the painting session: pen samples and mouse
// events routed to presses, drags and releases, the Pointer records they
// send, the straight-stroke constraint, the holds and the click tools.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "application/builtin_session.h"
#include "configuration/keymap.h"
#include "desktop/canvas/canvas_routing.h"
#include "desktop/canvas/click_tools.h"
#include "ui/widgets/virtual_key_code.h"

namespace tavelu::desktop {
namespace {

using application::Pointer;
using application::PointerPhase;
using application::testing::BuiltinSession;

// Filters the session's event log down to its Pointer payloads, keeping their order. The records
// are copied out, so the result stays valid whatever the session does afterwards. The routing
// tests read what reached the session through this log, not through a mock of the receiver.
std::vector<Pointer> sent_pointers(const application::PaintingSession& session) {
  std::vector<Pointer> out;
  for (const auto& entry : session.events.entries())
    if (const auto* p = std::get_if<Pointer>(&entry.payload)) out.push_back(*p);
  return out;
}

// Wires a real 64 by 48 session to a CanvasRoad. The road works on the fixture's own input,
// placement and status: tests change those members after construction and expect the next routed
// event to see the change, so they must be declared before road. The action callback captures
// this, which means a fixture must not be copied or moved once built.
struct RoadFixture {
  BuiltinSession painting{64, 48, application::desktop_client};
  CanvasInputState input;
  CanvasPlacement placement;
  i18n::ComposedText status;
  // Actions that the click tools ask for, in call order. Nothing is executed; the callback records
  // the id and arguments and reports success by returning true.
  std::vector<std::pair<std::string, json::Value>> actions;
  CanvasRoad road{painting.session, input, placement, status,
                  [this](std::string_view id, json::Value args, std::optional<std::uint64_t>) {
                    // The id arrives as a string_view, so it is copied into an owning string that
                    // the test can still read after the call has returned.
                    actions.emplace_back(std::string(id), std::move(args));
                    return true;
                  },
                  {}, [] { return Rgb24{10, 20, 30}; }, [] { return 0.75f; }, {}, {}, {}, {}, {}};

  RoadFixture() {
    // The document at (100, 50), two points per pixel, in a canvas around it.
    placement.canvas = ViewRect{{0, 0}, {400, 300}};
    // The far corner follows from the other values: 100 + 64 * 2 = 228 and 50 + 48 * 2 = 146.
    // Rectangle, zoom and document size have to change together. Every expected document position
    // relies on x = (view_x - 100) / 2 and y = (view_y - 50) / 2; view (120, 70), for example, is
    // document (10, 10).
    placement.image = ViewRect{{100, 50}, {228, 146}};
    placement.zoom = 2.0f;
    placement.document = {64, 48};
  }
};

PenSample pen(float x, float y, float pressure, std::uint32_t time, PenPhase phase) {
  return PenSample{x, y, pressure, time, phase, 0};
}

TEST(CanvasInput, APenStrokeSendsDownMoveUpWithItsPositionsAndPressure) {
  RoadFixture f;
  RoutingFrame frame;
  // Pen samples come in window pixels and are divided by this factor before the placement is
  // applied. The down sample at (240, 140) becomes view (120, 70) and then document (10, 10).
  // Leaving out either step would shift every expected value below.
  frame.pixels_per_point = 2.0f;  // window pixels are half points
  const std::vector<PenSample> samples = {
      pen(220, 120, 0.25f, 1000, PenPhase::hover), pen(240, 140, 0.5f, 1010, PenPhase::down),
      pen(260, 150, 0.75f, 1020, PenPhase::move), pen(280, 160, 0.125f, 1030, PenPhase::up)};
  route_pen_samples(f.road, frame, samples);
  const std::vector<Pointer> sent = sent_pointers(f.painting.session);
  // Four samples go in and three records come out, because the hover before the contact is not
  // sent. The assertion stops here on a mismatch, since the loop below indexes three entries; the
  // streamed status shows what the road reported.
  ASSERT_EQ(sent.size(), 3u) << f.status;
  struct Expected {
    PointerPhase phase;
    float view_x, view_y, x, y, pressure;
    std::uint32_t time;
  };
  const Expected expected[] = {{PointerPhase::down, 120, 70, 10, 10, 0.5f, 1010},
                               {PointerPhase::move, 130, 75, 15, 12.5f, 0.75f, 1020},
                               {PointerPhase::up, 140, 80, 20, 15, 0.125f, 1030}};
  // Exact float comparison works here because all positions and pressures are binary fractions,
  // such as 12.5 and 0.125, that survive the halving without rounding.
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(sent[i].phase, expected[i].phase) << i;
    EXPECT_EQ(sent[i].view_x, expected[i].view_x) << i;
    EXPECT_EQ(sent[i].view_y, expected[i].view_y) << i;
    EXPECT_EQ(sent[i].x, expected[i].x) << i;
    EXPECT_EQ(sent[i].y, expected[i].y) << i;
    EXPECT_EQ(sent[i].pressure, expected[i].pressure) << i;
    EXPECT_EQ(sent[i].time, expected[i].time) << i;
    EXPECT_TRUE(sent[i].pen) << i;
    EXPECT_FALSE(sent[i].tool_override) << i;
  }
  EXPECT_FALSE(f.input.pen_contact);
  EXPECT_FALSE(f.input.contact);
  // The up sample had pressure 0.125, yet the stored pressure is back at 1 once the stroke ends,
  // so a light lift does not carry over into what follows.
  EXPECT_EQ(f.input.last_pressure, 1.0f);
  EXPECT_FALSE(f.painting.session.contact.active());
  // The brush colour of the stroke went to the recent colours.
  ASSERT_EQ(f.input.recent.count, 1u);
  EXPECT_EQ(f.input.recent.entries[0], (Rgb24{10, 20, 30}));
}

TEST(CanvasInput, AReleaseBeyondTheLimitEndsAtTheLastValidSample) {
  RoadFixture f;
  RoutingFrame frame;
  // No pixel scale is set in this test, and the samples pass through one to one: 120 is view x 120
  // and document x 10.
  const std::vector<PenSample> samples = {pen(120, 70, 0.5f, 10, PenPhase::down),
                                          pen(130, 80, 0.5f, 20, PenPhase::move),
                                          pen(80000, 80, 0.5f, 30, PenPhase::up)};
  route_pen_samples(f.road, frame, samples);
  const std::vector<Pointer> sent = sent_pointers(f.painting.session);
  ASSERT_EQ(sent.size(), 3u) << f.status;
  EXPECT_EQ(sent[2].phase, PointerPhase::up);
  // The up at x = 80000 still ends the stroke, but its own position is dropped. The record repeats
  // the move at view (130, 80), which is document ((130 - 100) / 2, (80 - 50) / 2) = (15, 15).
  // Discarding the whole sample would leave the contact active; using its position would draw a
  // line far out of the document.
  EXPECT_EQ(sent[2].x, 15.0f);
  EXPECT_EQ(sent[2].y, 15.0f);
  EXPECT_EQ(sent[2].view_x, 130.0f);
  EXPECT_FALSE(f.painting.session.contact.active());
  EXPECT_EQ(f.status, "");
}

TEST(CanvasInput, PenSamplesOutsideOrLockedStartNothingAndACancelEndsTheStroke) {
  struct Case {
    std::string name;
    bool locked;
    float x;
  };
  // The two cases isolate one reason each: x = 120 lies on the document but the frame is locked,
  // while x = 500 is past the canvas edge at 400 in an unlocked frame. Each adds a move after the
  // refused down, since a move without an accepted down must not begin a stroke either.
  for (const Case& c : {Case{"locked", true, 120}, Case{"outside the canvas", false, 500}}) {
    RoadFixture f;
    RoutingFrame frame;
    frame.locked = c.locked;
    const std::vector<PenSample> samples = {pen(c.x, 70, 0.5f, 10, PenPhase::down), pen(c.x + 5, 75, 0.5f, 20, PenPhase::move)};
    route_pen_samples(f.road, frame, samples);
    EXPECT_TRUE(sent_pointers(f.painting.session).empty()) << c.name;
    EXPECT_FALSE(f.input.pen_contact) << c.name;
  }
  RoadFixture f;
  RoutingFrame frame;
  const std::vector<PenSample> samples = {pen(120, 70, 0.5f, 10, PenPhase::down), pen(125, 70, 0.5f, 20, PenPhase::move),
                                          pen(0, 0, 0.0f, 30, PenPhase::cancel)};
  route_pen_samples(f.road, frame, samples);
  const std::vector<Pointer> sent = sent_pointers(f.painting.session);
  ASSERT_EQ(sent.size(), 3u);
  // The canvas never sends "cancel": the stroke ends with an up at its last sample.
  EXPECT_EQ(sent[2].phase, PointerPhase::up);
  // The cancel sample carries (0, 0), which would be document (-50, -25). The up uses the move at
  // view x 125 instead, giving (125 - 100) / 2 = 12.5.
  EXPECT_EQ(sent[2].x, 12.5f);
  EXPECT_FALSE(f.input.pen_contact);
  EXPECT_FALSE(f.input.pen_hover);
}

TEST(CanvasInput, AMouseDragPaintsWithFullPressureAndTheFrameTime) {
  RoadFixture f;
  RoutingFrame frame;
  // Mouse events have no timestamp of their own here, so all three records of the batch take the
  // frame's time. Pen records differ: they keep the time of their sample.
  frame.time = 4242;
  CanvasView view{2.0f, 0, 0, false};
  const std::vector<ui::InputEvent> events = {ui::PointerButtonEvent{ui::PointerButton::primary, true, 110, 60, {}},
                                              ui::PointerMoved{150, 90},
                                              ui::PointerButtonEvent{ui::PointerButton::primary, false, 150, 90, {}}};
  route_pointer_events(f.road, frame, view, events);
  const std::vector<Pointer> sent = sent_pointers(f.painting.session);
  ASSERT_EQ(sent.size(), 3u) << f.status;
  for (const Pointer& p : sent) {
    EXPECT_EQ(p.pressure, 1.0f);
    EXPECT_EQ(p.time, 4242u);
    EXPECT_FALSE(p.pen);
  }
  // View x 110 is (110 - 100) / 2 = 5 and view x 150 is 25. The mouse positions are already in
  // points, so no pixel scale applies.
  EXPECT_EQ(sent[0].x, 5.0f);
  EXPECT_EQ(sent[1].x, 25.0f);
  EXPECT_EQ(sent[2].phase, PointerPhase::up);
  EXPECT_FALSE(f.input.contact);
  // The button that began the contact must be forgotten along with the contact flag, or the state
  // would still name an owner after the release.
  EXPECT_EQ(f.input.contact_button, no_contact_button);
}

// Seconds become unsigned 32-bit milliseconds, saturating at both ends. A negative time gives 0,
// and 5e6 seconds would be 5e9 ms, above the largest value 4294967295, so that maximum is returned
// instead of a wrapped number.
TEST(CanvasInput, TheMouseTime) {
  EXPECT_EQ(mouse_time_ms(1.5), 1500u);
  EXPECT_EQ(mouse_time_ms(-3.0), 0u);
  EXPECT_EQ(mouse_time_ms(5e6), 4294967295u);
}

// One input to constrain_to_line with the point and the state it must leave behind. dead_zone is
// true for a position during the drag and false for a release, which has to choose a direction
// however short the stroke is.
struct LineCase {
  std::string name;
  ViewPoint position;
  bool dead_zone;
  ViewPoint expected;
  StraightLine::State state;
};

TEST(CanvasInput, TheStraightLineConstraint) {
  // All offsets are taken from the anchor (10, 10), and the direction snaps to the nearest
  // multiple of 45 degrees. For (30, 24) the offset is (20, 14), about 35 degrees, so it projects
  // onto the diagonal: (20 + 14) / 2 = 17 along each axis gives (27, 27). With (20, -14) the same
  // sum yields (27, -7). The 22.5 degree case sits on the border between horizontal and diagonal,
  // and horizontal wins.
  const std::vector<LineCase> cases = {
      {"inside the dead zone stays at the anchor", {11, 10.5f}, true, {10, 10}, StraightLine::State::anchored},
      {"a release inside the dead zone still locks", {11, 10.3f}, false, {11, 10}, StraightLine::State::locked},
      {"exactly 22.5 degrees locks horizontal", {110, 10 + 0.41421354f * 100}, true, {110, 10}, StraightLine::State::locked},
      {"steep locks vertical", {12, 30}, true, {10, 30}, StraightLine::State::locked},
      {"a diagonal projects onto it", {30, 24}, true, {27, 27}, StraightLine::State::locked},
      {"an opposite diagonal", {30, -4}, true, {27, -7}, StraightLine::State::locked},
  };
  for (const LineCase& c : cases) {
    // A fresh line for each case, because constrain_to_line changes the state it is given and a
    // direction locked by one case would leak into the next.
    StraightLine line{StraightLine::State::anchored, {10, 10}, {}, 4.0f, {10, 10}};
    const ViewPoint got = constrain_to_line(line, c.position, c.dead_zone);
    EXPECT_NEAR(got.x, c.expected.x, 1e-4f) << c.name;
    EXPECT_NEAR(got.y, c.expected.y, 1e-4f) << c.name;
    EXPECT_EQ(line.state, c.state) << c.name;
  }
  // A default-constructed line is not anchored, and the position passes through untouched even
  // with the dead zone requested.
  StraightLine off;
  EXPECT_EQ(constrain_to_line(off, {3, 4}, true), (ViewPoint{3, 4}));
}

TEST(CanvasInput, TheToolOverrideOfAPress) {
  using engine::ToolKind;
  HoldGestures pan;
  pan.pan = true;
  HoldGestures pick;
  pick.pick = true;
  HoldGestures erase;
  erase.erase = true;
  HoldGestures zoom_out;
  zoom_out.zoom_out = true;
  struct Case {
    std::string name;
    HoldGestures holds;
    bool middle;
    PaintingMode mode;
    ToolKind tool;
    std::optional<ToolKind> expected;
  };
  // An empty result means the press goes out with the chosen tool. The middle button gives the
  // hand without any hold and even in the wand mode. Picking depends on the mode: it overrides the
  // eraser in brush mode but yields nothing for the wand, where Alt already selects subtracting.
  // Erasing with the eraser chosen would override a tool with itself, so nothing is sent.
  const std::vector<Case> cases = {
      {"middle is the hand in any mode", {}, true, PaintingMode::selection_wand, ToolKind::brush, ToolKind::hand},
      {"the pan hold", pan, false, PaintingMode::fill, ToolKind::brush, ToolKind::hand},
      {"pick in brush mode", pick, false, PaintingMode::brush, ToolKind::eraser, ToolKind::picker},
      {"pick in the wand mode gives none", pick, false, PaintingMode::selection_wand, ToolKind::brush, std::nullopt},
      {"zoom out", zoom_out, false, PaintingMode::move, ToolKind::brush, ToolKind::zoom},
      {"erase with the brush", erase, false, PaintingMode::brush, ToolKind::brush, ToolKind::eraser},
      {"erase with the eraser chosen sends none", erase, false, PaintingMode::brush, ToolKind::eraser, std::nullopt},
      {"nothing held", {}, false, PaintingMode::brush, ToolKind::brush, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(press_tool_override(c.holds, c.middle, c.mode, static_cast<std::uint8_t>(c.tool)), c.expected) << c.name;
}

TEST(CanvasInput, HoldGesturesFromTheDefaultKeymap) {
  const configuration::Keymap keymap = configuration::default_keymap();
  // Builds the key-state query that evaluate_hold_gestures expects: given a virtual key code, is
  // that key down? The inner lambda captures keys by value because the parameter is gone by the
  // time the query is called.
  const auto held = [](std::vector<ui::Key> keys) {
    return [keys](std::uint16_t code) {
      for (ui::Key k : keys)
        if (ui::virtual_key_code(k) == code) return true;
      return false;
    };
  };
  using configuration::kAlt;
  using configuration::kCtrl;
  using configuration::kShift;
  HoldGestures alt = evaluate_hold_gestures(keymap, kAlt, held({}));
  // Alt alone raises several holds at once. The evaluation only reports what the keys allow;
  // narrowing it to one tool happens later, as press_tool_override does with the painting mode.
  EXPECT_TRUE(alt.pick && alt.brush_adjust_secondary && alt.tool_zoom_out);
  EXPECT_FALSE(alt.brush_adjust);
  // Adding Space to Ctrl+Alt changes the meaning: the zoom hold comes on and the brush adjustment
  // goes off. The same modifiers without Space, just below, do adjust the brush, so the two
  // gestures never answer the same keys together.
  HoldGestures ctrl_alt_space = evaluate_hold_gestures(keymap, kCtrl | kAlt, held({ui::Key::Space}));
  EXPECT_TRUE(ctrl_alt_space.zoom_out);
  EXPECT_FALSE(ctrl_alt_space.brush_adjust);
  HoldGestures ctrl_alt = evaluate_hold_gestures(keymap, kCtrl | kAlt, held({}));
  EXPECT_TRUE(ctrl_alt.brush_adjust);
  EXPECT_EQ(ctrl_alt.layer_pixels, configuration::LayerPixelsMode::subtract);
  EXPECT_TRUE(evaluate_hold_gestures(keymap, 0, held({ui::Key::Space})).pan);
  // Extra modifiers count against a match: Space pans alone, but Shift+Space does not.
  EXPECT_FALSE(evaluate_hold_gestures(keymap, kShift, held({ui::Key::Space})).pan);
  EXPECT_TRUE(evaluate_hold_gestures(keymap, 0, held({ui::Key::Backtick})).erase);
  EXPECT_TRUE(evaluate_hold_gestures(keymap, kShift, held({})).straight_stroke);
  
  
}

TEST(CanvasInput, TheWheelRowsOfTheDefaultKeymap) {
  const configuration::Keymap keymap = configuration::default_keymap();
  EXPECT_EQ(wheel_row_for(keymap, configuration::kAlt), WheelRow::zoom);
  EXPECT_EQ(wheel_row_for(keymap, configuration::kShift), WheelRow::horizontal);
  EXPECT_EQ(wheel_row_for(keymap, 0), WheelRow::vertical);
  // Shift alone has a row, yet Ctrl+Shift finds none. The modifiers must match a row as a whole,
  // so an unlisted combination does not fall back to the row of one of its parts.
  EXPECT_EQ(wheel_row_for(keymap, configuration::kCtrl | configuration::kShift), std::nullopt);
}

TEST(CanvasInput, TheWandClickSendsItsModeAndSamplingSource) {
  struct Case {
    std::string name;
    ui::Modifiers modifiers;
    std::string toolbox;
    std::optional<std::uint64_t> reference;
    json::Value expected;
  };
  const configuration::SelectionSampling options{40, false, true};
  // Modifiers are given as ctrl, shift, alt. Held modifiers beat the toolbox mode: shift and alt
  // together intersect although the toolbox says subtract, and the toolbox counts only when
  // neither is held. Whole objects are compared, so a surplus key fails too; that is how the last
  // case proves that sample_layer_id displaces sample_merged, which the options still set to true.
  const std::vector<Case> cases = {
      {"shift and alt intersect over the toolbox", {false, true, true}, "subtract", std::nullopt,
       json::Value{{"x", 12}, {"y", 7}, {"mode", "intersect"}, {"tolerance", 40}, {"contiguous", false},
                   {"sample_merged", true}}},
      {"shift adds", {false, true, false}, "replace", std::nullopt,
       json::Value{{"x", 12}, {"y", 7}, {"mode", "add"}, {"tolerance", 40}, {"contiguous", false},
                   {"sample_merged", true}}},
      {"alt subtracts", {false, false, true}, "replace", std::nullopt,
       json::Value{{"x", 12}, {"y", 7}, {"mode", "subtract"}, {"tolerance", 40}, {"contiguous", false},
                   {"sample_merged", true}}},
      {"a reference layer replaces sample_merged", {}, "add", 77,
       json::Value{{"x", 12}, {"y", 7}, {"mode", "add"}, {"tolerance", 40}, {"contiguous", false},
                   {"sample_layer_id", 77}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wand_arguments({12.9f, 7.0f}, selection_combine_mode(c.modifiers, c.toolbox), options, c.reference),
              c.expected)
        << c.name;
  // The fraction is dropped, so 12.9 selects pixel 12 and 63.5 the last column of a 64 pixel
  // width. A value just below zero also becomes 0, which means the result cannot tell whether the
  // click was inside; the caller has to check that first.
  EXPECT_EQ(click_pixel(-0.5f), 0u);
  EXPECT_EQ(click_pixel(63.5f), 63u);
}

TEST(CanvasInput, TheFillClickSendsOnlyTheKeysItNeeds) {
  struct Case {
    std::string name;
    FillClick click;
    json::Value expected;
  };
  // Returns a new object on every call, so each expectation below can add or change its own keys.
  // It holds the keys that are sent in all cases; the click at (3.2, 4.8) appears as pixel (3, 4).
  const auto base = [] {
    json::Value v{{"x", 3}, {"y", 4}, {"color", "#102030"}, {"opacity", 0.5}, {"tolerance", 9}, {"contiguous", true},
                  {"expand", -3}, {"feather", 2}};
    return v;
  };
  // The last flag, follow_ends, is already true here although the base arguments lack that key. It
  // is sent only together with a close_gap above 0, as the gap case shows.
  FillClick plain{{3.2f, 4.8f}, "#102030", 0.5f, {9, true, false, 0, -3, 2}, std::nullopt, false, true};
  FillClick reference = plain;
  reference.reference_layer = 5;
  // Both sources are requested on purpose, to show that the reference layer takes precedence over
  // merged sampling.
  reference.options.sample_merged = true;
  FillClick merged = plain;
  merged.options.sample_merged = true;
  merged.behind = true;
  FillClick gap = plain;
  gap.options.close_gap = 4;
  FillClick gap_loose = gap;
  // close_gap remains 4 here, but closing gaps belongs to a contiguous fill, so turning contiguous
  // off must drop close_gap and follow_ends from the arguments.
  gap_loose.options.contiguous = false;
  FillClick nan_opacity = plain;
  nan_opacity.opacity = std::numeric_limits<float>::quiet_NaN();
  json::Value with_reference = base();
  with_reference["sample_layer_id"] = 5;
  json::Value with_merged = base();
  with_merged["sample_merged"] = true;
  with_merged["behind"] = true;
  json::Value with_gap = base();
  with_gap["close_gap"] = 4;
  with_gap["follow_ends"] = true;
  json::Value loose = base();
  loose["contiguous"] = false;
  json::Value null_opacity = base();
  // JSON has no way to write a NaN, so the value is expected as an explicit null with the key
  // still present.
  null_opacity["opacity"] = nullptr;
  const std::vector<Case> cases = {
      {"close_gap 0 sends neither close_gap nor follow_ends; sample_merged false is left out", plain, base()},
      {"a reference layer sends sample_layer_id and no sample_merged", reference, with_reference},
      {"sample_merged only as true, behind when set", merged, with_merged},
      {"a gap with follow_ends", gap, with_gap},
      {"a non-contiguous fill sends no gap", gap_loose, loose},
      {"an opacity that is not a number is null", nan_opacity, null_opacity},
  };
  for (const Case& c : cases) EXPECT_EQ(fill_arguments(c.click), c.expected) << c.name;
}

TEST(CanvasInput, ClickToolsRunTheirActionOnlyInsideTheDocument) {
  RoadFixture f;
  f.input.painting_mode = PaintingMode::selection_wand;
  // x = 227 points is document x 63.5; x = 228 is x = 64, outside.
  EXPECT_TRUE(canvas_press(f.road, PressInput{{227, 60}, 1.0f, 0, false, {}, false, {false, true, true}}));
  ASSERT_EQ(f.actions.size(), 1u);
  EXPECT_EQ(f.actions[0].first, "selection.wand");
  EXPECT_EQ(f.actions[0].second["x"], 63);
  EXPECT_EQ(f.actions[0].second["mode"], "intersect");
  EXPECT_TRUE(f.input.contact);
  // No release is routed in this test, so the flag is cleared by hand. Otherwise the check after
  // the next press would pass on the contact left by the first one.
  f.input.contact = false;
  // A press beside the document is still taken: it returns true and holds the contact, but no
  // action is recorded.
  EXPECT_TRUE(canvas_press(f.road, PressInput{{228, 60}, 1.0f, 0, false, {}, false, {}}));
  EXPECT_EQ(f.actions.size(), 1u);
  EXPECT_TRUE(f.input.contact);

  f.input.painting_mode = PaintingMode::fill;
  // The document's near edge is inside: view (100, 50) is document (0, 0) and fills. Together with
  // x = 64 being outside, this makes the range half open, 0 <= x < 64.
  EXPECT_TRUE(canvas_press(f.road, PressInput{{100, 50}, 1.0f, 0, false, {}, false, {}}));
  ASSERT_EQ(f.actions.size(), 2u);
  EXPECT_EQ(f.actions[1].first, "layer.fill");
  EXPECT_EQ(f.actions[1].second["opacity"], 0.75);
  EXPECT_EQ(f.input.recent.count, 1u);
  // View x 99 is document x -0.5, which click_pixel would turn into pixel 0. The bounds therefore
  // have to be tested on the unrounded position, or this press would fill from the edge.
  EXPECT_TRUE(canvas_press(f.road, PressInput{{99, 50}, 1.0f, 0, false, {}, false, {}}));
  EXPECT_EQ(f.actions.size(), 2u);
}

TEST(CanvasInput, RecentColoursKeepEightMostRecentFirst) {
  RecentColors recent;
  for (std::uint8_t i = 1; i <= 3; ++i) push_recent_color(recent, {i, 0, 0});
  // Pushing a colour that is already listed moves it to the front instead of adding it again: 3,
  // 2, 1 becomes 1, 3, 2 and the count stays 3.
  push_recent_color(recent, {1, 0, 0});
  EXPECT_EQ(recent.count, 3u);
  EXPECT_EQ(recent.entries[0], (Rgb24{1, 0, 0}));
  EXPECT_EQ(recent.entries[1], (Rgb24{3, 0, 0}));
  EXPECT_EQ(recent.entries[2], (Rgb24{2, 0, 0}));
  // Six more colours make nine distinct ones for eight places. The list ends as 9, 8, 7, 6, 5, 4,
  // 1, 3; colour 1 survives because its second push made it newer than 2 and 3.
  for (std::uint8_t i = 4; i <= 9; ++i) push_recent_color(recent, {i, 0, 0});
  EXPECT_EQ(recent.count, 8u);
  EXPECT_EQ(recent.entries[0], (Rgb24{9, 0, 0}));
  // The ninth distinct colour dropped the oldest, 2.
  for (const Rgb24& c : recent.entries) EXPECT_NE(c, (Rgb24{2, 0, 0}));
}


TEST(CanvasInput, TheWheelZoomsAndPansByTheKeymapRows) {
  const configuration::Keymap keymap = configuration::default_keymap();
  struct Case {
    std::string name;
    ui::Modifiers modifiers;
    bool hovered;
    bool locked;
    CanvasView expected;
  };
  // Each case starts from zoom 2, pan (5, 0) and the last flag set. A pan of one notch adds 50 to
  // one axis and clears that flag. The ignored events must return the view entirely unchanged,
  // flag included, so a clear made before the hover, lock or row checks would show up here.
  const std::vector<Case> cases = {
      {"plain pans down", {}, true, false, {2.0f, 5.0f, 50.0f, false}},
      {"shift pans across", {false, true, false}, true, false, {2.0f, 55.0f, 0.0f, false}},
      {"over another panel nothing", {}, false, false, {2.0f, 5.0f, 0.0f, true}},
      {"locked nothing", {}, true, true, {2.0f, 5.0f, 0.0f, true}},
      {"ctrl has no row", {true, false, false}, true, false, {2.0f, 5.0f, 0.0f, true}},
  };
  for (const Case& c : cases) {
    RoadFixture f;
    RoutingFrame frame;
    frame.keymap = &keymap;
    frame.hovered = c.hovered;
    frame.locked = c.locked;
    CanvasView view{2.0f, 5.0f, 0.0f, true};
    const std::vector<ui::InputEvent> events = {ui::WheelEvent{0, 1, c.modifiers}};
    route_pointer_events(f.road, frame, view, events);
    EXPECT_EQ(view, c.expected) << c.name;
  }
  // Alt zooms by e^(0.003 dy) about the pointer: one notch is 50 points.
  RoadFixture f;
  RoutingFrame frame;
  frame.keymap = &keymap;
  frame.hovered = true;
  CanvasView view{2.0f, 0.0f, 0.0f, false};
  f.placement.image = image_rect_of(view, f.placement.canvas, f.placement.document);
  const ViewPoint pointer{150, 120};
  const ViewPoint under = canvas_to_document(f.placement, pointer);
  // The wheel event carries deltas and modifiers but no position, so the move has to come first in
  // the batch to tell the road where the pointer is.
  const std::vector<ui::InputEvent> events = {ui::PointerMoved{pointer.x, pointer.y},
                                              ui::WheelEvent{0, 2, {false, false, true}}};
  route_pointer_events(f.road, frame, view, events);
  // Two notches are 100 points, so the factor is e^(0.003 * 100) = e^0.3, about 1.35, and the zoom
  // goes from 2 to about 2.70.
  EXPECT_NEAR(view.zoom, 2.0f * std::exp(0.3f), 1e-5f);
  f.placement.zoom = view.zoom;
  const ViewPoint after = canvas_to_document(f.placement, pointer);
  EXPECT_NEAR(after.x, under.x, 1e-3f);
  EXPECT_NEAR(after.y, under.y, 1e-3f);
}

TEST(CanvasInput, LosingTheFocusEndsAMouseStroke) {
  RoadFixture f;
  RoutingFrame frame;
  CanvasView view{2.0f, 0, 0, false};
  // The batch contains no button release, as when the window loses the focus in mid-drag. The
  // focus event itself must produce the up, placed at the last move: (130 - 100) / 2 = 15. Without
  // it the session's contact would stay active with no later event certain to close it.
  const std::vector<ui::InputEvent> events = {ui::PointerButtonEvent{ui::PointerButton::primary, true, 110, 60, {}},
                                              ui::PointerMoved{130, 70}, ui::FocusEvent{false}};
  route_pointer_events(f.road, frame, view, events);
  const std::vector<Pointer> sent = sent_pointers(f.painting.session);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[2].phase, PointerPhase::up);
  EXPECT_EQ(sent[2].x, 15.0f);
  EXPECT_FALSE(f.painting.session.contact.active());
  EXPECT_FALSE(f.input.contact);
}

}  // namespace
}  // namespace tavelu::desktop
