// The canvas's gestures across whole frames of the App, driven as a
// painter drives them: a selection being drawn ends once its document moves
// on or the canvas locks; a placement or a brush adjust drag ends with the
// Canvas tab, its window or its focus, and a placing drag with an idle
// canvas; a press paints with the brush and view edited earlier in its own
// frame; a movement or a gradient being dragged ends under a window that
// locks the canvas, unless that window holds the canvas for it; what a pen
// holds on the canvas ends when the main window loses the focus.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "application/session/executor.h"
#include "application/session/painting_session.h"
#include "canvas_frames_fixture.h"
#include "desktop/app/desktop_action.h"
#include "desktop/docking/tree_edits.h"
#include "desktop/requests/desktop_command_value.h"
#include "desktop/requests/desktop_requests.h"
#include "desktop/windows/native/native_windows.h"
#include "windowing/scripted_pen_source.h"

namespace tavelu::desktop {
namespace {

using testing::CanvasFrames;
using ui::Key;
using ui::PointerButton;

// What another client of the session does between two frames.
void client(App& app, std::string action, json::Value args = json::Value::object()) {
  auto done = application::execute_action(app.session(), Action{std::move(action), std::move(args), std::nullopt}, true);
  ASSERT_TRUE(done.ok()) << action_error_text(done.error());
}

std::vector<std::uint32_t> layer_pixels(const App& app) { return app.session().document.layers.rasters[0].pixels; }

TEST(CanvasGestureFrames, ASelectionBeingDrawnEndsOnceItsDocumentMovesOnOrTheCanvasLocks) {
  struct Case {
    const char* name;
    std::function<void(App&)> meanwhile;
    bool ends;
  };
  const Case cases[] = {
      {"a layer added", [](App& app) { client(app, "layer.add"); }, true},
      {"another document", [](App& app) { client(app, "canvas.new", json::Value{{"width", 90}, {"height", 60}}); },
       true},
      {"the settings window opened",
       [](App& app) { client(app, "ui.dispatch", json::Value{{"id", "settings.search"}, {"value", "zoom"}}); }, true},
      // A view change keeps the document and its revision.
      {"a view change", [](App& app) { client(app, "view.set", json::Value{{"zoom", 2.0}}); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CanvasFrames f("canvas-selection-stale");
    f.mode(PaintingMode::selection_rectangle);
    f.press_and_move(f.at(20, 20), f.at(60, 50));
    ASSERT_TRUE(f.app.canvas.input.selection_shape.has_value()) << f.app.status_text;
    c.meanwhile(f.app);
    // The next frame, with the button still held.
    f.harness.frame();
    EXPECT_EQ(f.app.canvas.input.selection_shape.has_value(), !c.ends);
    EXPECT_EQ(f.app.canvas.input.contact, !c.ends);
    EXPECT_EQ(f.app.canvas.cancel.first, c.ends ? CanvasCancelStates::absent : CanvasCancelStates::present);
    if (!c.ends) continue;
    const std::uint64_t revision = f.app.session().revision;
    f.harness.ui.move_pointer(f.at(80, 60));
    f.harness.frame();
    f.harness.ui.release();
    f.settle();
    EXPECT_EQ(f.app.session().document.selection.current, nullptr);
    EXPECT_EQ(f.app.session().revision, revision);
  }
}

// Ctrl+Alt and a left drag of (4, -0.8) control heights from document
// point (100, 60), the button still held: radius 6 and hardness 0.85 would
// become 45.5 and 0.95 (dead zone 0.2; r = sqrt(12) + 1.6 x 3.8 = 9.544,
// radius = round(2 r^2) / 4 = 182 / 4; hardness 0.85 + 0.6 / 6).
void begin_adjusting(CanvasFrames& f) {
  const float unit = std::max(f.app.settings.ui.control_height, 1.0f);
  const ImVec2 from = f.at(100, 60);
  f.hold({Key::LeftCtrl, Key::LeftAlt}, true);
  f.harness.ui.move_pointer(from);
  f.harness.frame();
  f.harness.ui.press();
  f.harness.frame();
  for (int step = 1; step <= 4; ++step) {
    f.harness.ui.move_pointer(ImVec2(from.x + unit * static_cast<float>(step), from.y - 0.2f * unit * static_cast<float>(step)));
    f.harness.frame();
  }
}

void end_adjusting(CanvasFrames& f) {
  f.harness.ui.release();
  f.hold({Key::LeftCtrl, Key::LeftAlt}, false);
  f.settle();
}

void with_brush(CanvasFrames& f, float radius = 6.0f) {
  EXPECT_TRUE(run_desktop_action(f.app, "brush.set", json::Value{{"radius", radius}, {"hardness", 0.85}}));
  f.harness.frames(2);
}

TEST(CanvasGestureFrames, ABrushAdjustDragCountsOnlyInItsFocusedWindow) {
  struct Case {
    const char* name;
    // The window's focus before the press, and after the drag began.
    bool focused_at_press;
    bool focused_later;
    float radius;
    float hardness;
  };
  const Case cases[] = {
      {"a drag that keeps the focus", true, true, 45.5f, 0.95f},
      {"a press in a window without the focus", false, false, 6.0f, 0.85f},
      {"the focus lost during the drag", true, false, 6.0f, 0.85f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CanvasFrames f("canvas-adjust-focus");
    with_brush(f);
    const std::vector<std::uint32_t> pixels = layer_pixels(f.app);
    if (!c.focused_at_press) {
      f.harness.ui.focus(false);
      f.harness.frame();
    }
    begin_adjusting(f);
    EXPECT_EQ(f.app.canvas.input.brush_adjust.phase,
              c.focused_at_press ? BrushAdjustPhase::live : BrushAdjustPhase::none);
    if (c.focused_at_press && !c.focused_later) {
      f.harness.ui.focus(false);
      f.harness.frame();
      EXPECT_EQ(f.app.canvas.input.brush_adjust.phase, BrushAdjustPhase::none);
    }
    end_adjusting(f);
    EXPECT_EQ(f.app.canvas.input.brush_adjust.phase, BrushAdjustPhase::none);
    EXPECT_FLOAT_EQ(f.app.session().parameters.radius, c.radius) << f.app.status_text;
    EXPECT_FLOAT_EQ(f.app.session().parameters.hardness, c.hardness);
    // Nothing was painted.
    EXPECT_EQ(layer_pixels(f.app), pixels);
  }
}

// A placing drag of the vertical axis from document x 50 to 150, held.
void begin_placing(CanvasFrames& f) {
  ASSERT_TRUE(run_desktop_action(f.app, "brush.symmetry.place", json::Value::object()));
  f.press_and_move(f.at(50, 60), f.at(150, 60));
  ASSERT_TRUE(f.app.actions.placement.has_value());
  ASSERT_TRUE(f.app.actions.placement->dragging_button.has_value());
  EXPECT_FLOAT_EQ(f.app.actions.placement->axis_x, 0.75f);
}

TEST(CanvasGestureFrames, ADragEndsWhenTheCanvasMovesToAWindowOfItsOwn) {
  struct Case {
    const char* name;
    bool placement;
  };
  const Case cases[] = {{"a brush adjust drag", false}, {"a placing drag", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CanvasFrames f("canvas-drag-window");
    f.app.dock.native.enabled = true;
    with_brush(f);
    if (c.placement) {
      begin_placing(f);
    } else {
      begin_adjusting(f);
      ASSERT_EQ(f.app.canvas.input.brush_adjust.phase, BrushAdjustPhase::live);
    }
    handle_desktop_request(f.app, json::Value{{"id", "window.command"},
                                              {"value", {{"panel", "canvas"}, {"operation", "float"}}}});
    f.harness.frame();
    const auto found = find_tab(f.app.dock.layout, PanelTab{PanelKind::canvas, 0});
    ASSERT_TRUE(found.has_value());
    ASSERT_NE(found->surface, 0u);
    const auto entry = f.app.dock.native.windows.find(found->surface);
    ASSERT_NE(entry, f.app.dock.native.windows.end());
    test::FakeWindow& window = *f.harness.windows.fake(entry->second.handle);
    // The canvas in the new window's frames: the drag of the other window
    // does not follow it there, and its release changes nothing.
    test::HeadlessUi float_ui(ImVec2(640, 460));
    const auto body = [&](const ui::FrameInput& input) { show_native_window_body(f.app, window, input); };
    float_ui.frames(2, body);
    EXPECT_EQ(f.app.canvas.input.brush_adjust.phase, BrushAdjustPhase::none);
    EXPECT_FALSE(f.app.actions.placement.has_value());
    end_adjusting(f);
    float_ui.frames(2, body);
    EXPECT_FLOAT_EQ(f.app.session().parameters.radius, 6.0f);
    EXPECT_FLOAT_EQ(f.app.session().parameters.hardness, 0.85f);
    EXPECT_EQ(f.app.session().parameters.symmetry, engine::Symmetry::off);
  }
}

TEST(CanvasGestureFrames, WithoutTheCanvasTabAPlacementOrABrushAdjustDragEnds) {
  struct Case {
    const char* name;
    bool placement;
  };
  const Case cases[] = {{"a symmetry placement", true}, {"a brush adjust drag", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CanvasFrames f("canvas-no-tab");
    with_brush(f);
    if (c.placement) {
      ASSERT_TRUE(run_desktop_action(f.app, "brush.symmetry.place", json::Value::object()));
      f.harness.frame();
      ASSERT_TRUE(f.app.actions.placement.has_value());
    } else {
      begin_adjusting(f);
      ASSERT_EQ(f.app.canvas.input.brush_adjust.phase, BrushAdjustPhase::live);
    }
    client(f.app, "window.command", json::Value{{"panel", "canvas"}, {"operation", "hide"}});
    f.harness.frames(2);
    ASSERT_FALSE(find_tab(f.app.dock.layout, PanelTab{PanelKind::canvas, 0}).has_value());
    EXPECT_FALSE(f.app.actions.placement.has_value());
    EXPECT_EQ(f.app.canvas.input.brush_adjust.phase, BrushAdjustPhase::none);
    client(f.app, "window.command", json::Value{{"panel", "canvas"}, {"operation", "show"}});
    f.harness.frames(2);
    // What the pointer does now is not the old gesture's.
    end_adjusting(f);
    EXPECT_FALSE(f.app.actions.placement.has_value());
    EXPECT_EQ(f.app.session().parameters.symmetry, engine::Symmetry::off);
    EXPECT_FLOAT_EQ(f.app.session().parameters.radius, 6.0f);
  }
}

TEST(CanvasGestureFrames, APlacingDragThatLeavesTheIdleCanvasIsCancelled) {
  struct Case {
    const char* name;
    // Keys tapped while the placing drag is held.
    std::vector<Key> taps;
  };
  const Case cases[] = {
      {"the rectangle selection", {Key::M}},
      {"the rectangle selection and back to the brush", {Key::M, Key::B}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CanvasFrames f("canvas-placement-idle");
    begin_placing(f);
    for (Key key : c.taps) {
      f.harness.ui.tap(key);
      f.harness.frames(3);
      ASSERT_TRUE(f.app.actions.placement.has_value());
      EXPECT_TRUE(f.app.actions.placement->cancelled);
    }
    if (c.taps.back() == Key::B) {
      EXPECT_EQ(f.app.requests.painting_mode, static_cast<std::uint8_t>(PaintingMode::brush));
    }
    f.harness.ui.release();
    f.settle();
    EXPECT_FALSE(f.app.actions.placement.has_value());
    EXPECT_EQ(f.app.session().parameters.symmetry, engine::Symmetry::off);
    EXPECT_FLOAT_EQ(f.app.session().parameters.symmetry_x, 0.5f);
  }
}

TEST(CanvasGestureFrames, APressPaintsWithTheBrushAndViewEditedEarlierInItsFrame) {
  // "]" and a click on one wake: the dab is that of the larger brush (the
  // diameter ladder from 12 steps to 15), as a click with radius 7.5 paints.
  const auto click = [](CanvasFrames& f, float radius, bool larger_first) {
    with_brush(f, radius);
    f.harness.ui.move_pointer(f.at(100, 60));
    f.harness.frame();
    if (larger_first) f.harness.ui.key(Key::CloseBracket);
    f.harness.ui.press();
    f.harness.ui.release(PointerButton::primary, 1);
    f.settle();
    if (larger_first) f.harness.ui.key(Key::CloseBracket, false);
    f.settle();
  };
  CanvasFrames pressed("canvas-press-brush");
  click(pressed, 6.0f, true);
  EXPECT_FLOAT_EQ(pressed.app.session().parameters.radius, 7.5f);
  CanvasFrames reference("canvas-press-brush-reference");
  click(reference, 7.5f, false);
  const std::vector<std::uint32_t> dab = layer_pixels(reference.app);
  ASSERT_GT(std::count_if(dab.begin(), dab.end(), [](std::uint32_t p) { return p != 0; }), 100);
  EXPECT_EQ(layer_pixels(pressed.app), dab);

  // Ctrl+Plus and a middle press on one wake: the hand drags the zoomed
  // view, 1.25 about the canvas centre (pan 0), by the drag in points.
  CanvasFrames zoomed("canvas-press-view");
  const ImVec2 from = zoomed.at(100, 60);
  zoomed.hold({Key::LeftCtrl}, true);
  zoomed.harness.ui.move_pointer(from);
  zoomed.harness.frame();
  zoomed.harness.ui.key(Key::Equals);
  zoomed.harness.ui.press(PointerButton::middle);
  zoomed.harness.frame();
  zoomed.harness.ui.key(Key::Equals, false);
  zoomed.hold({Key::LeftCtrl}, false);
  for (int step = 1; step <= 4; ++step) {
    const float t = static_cast<float>(step);
    zoomed.harness.ui.move_pointer(ImVec2(from.x + 10.0f * t, from.y + 5.0f * t));
    zoomed.harness.frame();
  }
  zoomed.harness.ui.release(PointerButton::middle);
  zoomed.settle();
  EXPECT_FLOAT_EQ(zoomed.app.session().view.zoom, 1.25f);
  EXPECT_FLOAT_EQ(zoomed.app.session().view.pan_x, 40.0f);
  EXPECT_FLOAT_EQ(zoomed.app.session().view.pan_y, 20.0f);
  EXPECT_FLOAT_EQ(zoomed.app.brush_mirror.zoom, 1.25f);
}

TEST(CanvasGestureFrames, AMovementOrGradientEndsUnderAWindowUnlessTheWindowHoldsTheCanvas) {
  struct Window {
    const char* name;
    std::function<void(CanvasFrames&)> open;
    // The window holds the canvas: what is being dragged goes on under it.
    bool holds;
  };
  const auto queue = [](CanvasFrames& f, configuration::DesktopCommand command) {
    f.app.commands.queued.emplace_back(command);
  };
  const auto palette = [](CanvasFrames& f) { run_desktop_action(f.app, "commands.open", json::Value::object()); };
  const Window windows[] = {
      {"the settings window",
       [](CanvasFrames& f) { run_desktop_action(f.app, "preferences.open", json::Value::object()); }, false},
      {"the replay window", [&](CanvasFrames& f) { queue(f, ui_command(10131)); }, false},
      {"the settings window (a client)",
       [](CanvasFrames& f) { client(f.app, "ui.dispatch", json::Value{{"id", "settings.search"}, {"value", "zoom"}}); },
       false},
      {"the replay window (a client)", [](CanvasFrames& f) { client(f.app, "replay.open"); }, false},
      {"Liquify (a client)", [](CanvasFrames& f) { client(f.app, "canvas.liquify.open"); }, false},
      {"Export PNG", [&](CanvasFrames& f) { queue(f, named_command(CommandVariant::export_)); }, false},
      {"the command palette", palette, true},
      {"Image Size", [&](CanvasFrames& f) { queue(f, ui_command(10173)); }, true},
      // Its shortcuts form no longer holds the canvas: the palette, open
      // while the drag went on, now locks it.
      {"the command palette turned to its shortcuts",
       [&](CanvasFrames& f) {
         palette(f);
         f.harness.frames(2);
         ASSERT_TRUE(f.app.canvas.input.contact);
         f.harness.ui.tap(Key::Tab);
         f.harness.frames(2);
         ASSERT_TRUE(f.app.actions.dialogs.palette && f.app.actions.dialogs.palette->listing_mode);
       },
       false},
  };
  const PaintingMode modes[] = {PaintingMode::move, PaintingMode::gradient};
  for (const PaintingMode mode : modes) {
    for (const Window& w : windows) {
      SCOPED_TRACE(std::string(mode == PaintingMode::move ? "a movement under " : "a gradient under ") + w.name);
      CanvasFrames f("canvas-gesture-locked");
      ASSERT_TRUE(run_desktop_action(f.app, "layer.fill", json::Value{{"x", 10}, {"y", 10}, {"color", "#3366CC"}}));
      f.mode(mode);
      f.harness.ui.move_pointer(f.at(50, 50));
      f.harness.frame();
      f.harness.ui.press();
      f.harness.frame();
      f.harness.ui.move_pointer(f.at(80, 70));
      f.harness.frames(2);
      const auto dragging = [&f] { return f.app.canvas.input.movement.has_value() || f.app.canvas.input.gradient.active; };
      ASSERT_TRUE(dragging()) << f.app.status_text;
      w.open(f);
      f.harness.frames(2);
      EXPECT_TRUE(f.app.frame.lock.locked);
      EXPECT_EQ(dragging(), w.holds);
      EXPECT_EQ(f.app.canvas.input.contact, w.holds);
      const std::uint64_t revision = f.app.session().revision;
      f.harness.ui.move_pointer(f.at(90, 80));
      f.harness.frame();
      f.harness.ui.release();
      f.settle();
      EXPECT_FALSE(dragging());
      // A drag that went on lands at its release; one that ended sends nothing.
      EXPECT_EQ(f.app.session().revision != revision, w.holds) << f.app.status_text;
    }
  }
}

windowing::PenEntry pen_at(ImVec2 p, std::uint32_t time, bool in_contact = true) {
  windowing::PenEntry e;
  e.x = p.x;
  e.y = p.y;
  e.pressure = in_contact ? 700 : 0;
  e.has_pressure = true;
  e.time = time;
  e.in_contact = in_contact;
  return e;
}

TEST(CanvasGestureFrames, WhatThePenHoldsEndsWhenTheMainWindowLosesTheFocus) {
  struct Case {
    const char* name;
    PaintingMode mode;
  };
  const Case cases[] = {
      {"a brush stroke", PaintingMode::brush},
      {"a rectangle selection", PaintingMode::selection_rectangle},
      {"a gradient", PaintingMode::gradient},
      {"a movement", PaintingMode::move},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CanvasFrames f("canvas-pen-focus");
    ASSERT_TRUE(run_desktop_action(f.app, "layer.fill", json::Value{{"x", 10}, {"y", 10}, {"color", "#3366CC"}}));
    f.mode(c.mode);
    const std::vector<std::uint32_t> pixels = layer_pixels(f.app);
    const std::uint64_t revision = f.app.session().revision;
    windowing::ScriptedPenSource& pen = f.harness.windows.pen(f.harness.main->handle());
    f.harness.ui.move_pointer(f.at(40, 30));
    pen.add(pen_at(f.at(40, 30), 100, false), windowing::PenPhase::hover);
    pen.add(pen_at(f.at(40, 30), 110), windowing::PenPhase::down);
    f.harness.frame();
    for (std::uint32_t i = 1; i <= 4; ++i) {
      const float t = static_cast<float>(i) / 4.0f;
      pen.add(pen_at(f.at(40 + 40 * t, 30 + 30 * t), 110 + 10 * i), windowing::PenPhase::move);
      f.harness.frame();
    }
    ASSERT_TRUE(f.app.canvas.input.contact) << f.app.status_text;
    ASSERT_TRUE(f.app.canvas.input.pen_contact);
    f.harness.ui.focus(false);
    f.harness.frames(2);
    EXPECT_FALSE(f.app.canvas.input.contact);
    EXPECT_FALSE(f.app.canvas.input.pen_contact);
    EXPECT_FALSE(f.app.session().contact.active());
    // The pen lifted afterwards finishes nothing: what was held ended at the
    // focus loss (a stroke keeps what it painted, the others send nothing).
    const std::uint64_t ended_at = f.app.session().revision;
    pen.add(pen_at(f.at(90, 70), 200, false), windowing::PenPhase::up);
    f.harness.frames(2);
    EXPECT_EQ(f.app.session().revision, ended_at);
    if (c.mode != PaintingMode::brush) {
      EXPECT_EQ(f.app.session().revision, revision);
      EXPECT_EQ(layer_pixels(f.app), pixels);
      EXPECT_EQ(f.app.session().document.selection.current, nullptr);
    }
  }
}

}  // namespace
}  // namespace tavelu::desktop

namespace tavelu::desktop {
namespace {

using testing::CanvasFrames;
using ui::Key;

// The same drag as begin_adjusting with the pen: Ctrl+Alt held, the pen
// down at document point (100, 60) and moved by (4, -0.8) control heights.
// A pen that leaves the window before it is lifted ends the drag: its up
// changes nothing.
TEST(CanvasGestureFrames, APenBrushAdjustDragEndsWhenThePenLeaves) {
  struct Case {
    const char* name;
    bool leaves;
    float radius;
    float hardness;
  };
  const Case cases[] = {
      {"the pen lifted over the canvas", false, 45.5f, 0.95f},
      {"the pen gone from the window first", true, 6.0f, 0.85f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CanvasFrames f("canvas-pen-adjust-leave");
    EXPECT_TRUE(run_desktop_action(f.app, "brush.set", json::Value{{"radius", 6.0}, {"hardness", 0.85}}));
    f.harness.frames(2);
    const float unit = std::max(f.app.settings.ui.control_height, 1.0f);
    const ImVec2 from = f.at(100, 60);
    const ImVec2 to(from.x + 4 * unit, from.y - 0.8f * unit);
    windowing::ScriptedPenSource& pen = f.harness.windows.pen(f.harness.main->handle());
    f.hold({Key::LeftCtrl, Key::LeftAlt}, true);
    f.harness.ui.move_pointer(from);
    f.harness.frame();
    pen.add(pen_at(from, 100, false), windowing::PenPhase::hover);
    pen.add(pen_at(from, 110), windowing::PenPhase::down);
    f.harness.frame();
    for (int step = 1; step <= 4; ++step) {
      const float t = static_cast<float>(step) / 4.0f;
      pen.add(pen_at(ImVec2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t),
                     110 + 10 * static_cast<std::uint32_t>(step)),
              windowing::PenPhase::move);
      f.harness.frame();
    }
    ASSERT_EQ(f.app.canvas.input.brush_adjust.phase, BrushAdjustPhase::live);
    if (c.leaves) {
      pen.add(pen_at(to, 160, false), windowing::PenPhase::leave);
      f.harness.frame();
      EXPECT_EQ(f.app.canvas.input.brush_adjust.phase, BrushAdjustPhase::none);
      EXPECT_FALSE(f.app.canvas.input.pen_hover.has_value());
    }
    pen.add(pen_at(to, 170), windowing::PenPhase::up);
    f.harness.frame();
    f.hold({Key::LeftCtrl, Key::LeftAlt}, false);
    f.settle();
    EXPECT_EQ(f.app.canvas.input.brush_adjust.phase, BrushAdjustPhase::none);
    EXPECT_FLOAT_EQ(f.app.session().parameters.radius, c.radius) << f.app.status_text;
    EXPECT_FLOAT_EQ(f.app.session().parameters.hardness, c.hardness);
  }
}

}  // namespace
}  // namespace tavelu::desktop

namespace tavelu::desktop {
namespace {

using testing::CanvasFrames;

// A movement of two linked layers never holds the session's contact, so
// what ends it leaves a contact another client started meanwhile going.
TEST(CanvasGestureFrames, EndingAMovementOfLinkedLayersLeavesTheSessionsContact) {
  struct Case {
    const char* name;
    std::function<void(CanvasFrames&)> end;
  };
  const Case cases[] = {
      {"the pointer leaving the window", [](CanvasFrames& f) { f.harness.ui.pointer_gone(); }},
      {"the window losing the focus", [](CanvasFrames& f) { f.harness.ui.focus(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CanvasFrames f("canvas-owner-movement");
    client(f.app, "layer.add");
    std::vector<std::uint64_t> ids;
    for (const auto& record : f.app.session().document.layers.records) ids.push_back(record.id);
    client(f.app, "layer.links.set", json::Value{{"layer_ids", ids}, {"linked", true}});
    f.harness.frames(2);
    f.mode(PaintingMode::move);
    f.press_and_move(f.at(60, 40), f.at(70, 45));
    ASSERT_TRUE(f.app.canvas.input.movement.has_value()) << f.app.status_text;
    ASSERT_TRUE(f.app.canvas.input.movement->linked_layers.has_value());
    client(f.app, "canvas.pointer", json::Value{{"phase", "down"}, {"x", 20}, {"y", 20}, {"tool_override", "hand"}});
    ASSERT_TRUE(f.app.session().contact.active());
    c.end(f);
    f.harness.frames(2);
    EXPECT_FALSE(f.app.canvas.input.movement.has_value());
    EXPECT_FALSE(f.app.canvas.input.contact);
    EXPECT_TRUE(f.app.session().contact.active()) << "the other client's contact was ended";
    client(f.app, "canvas.pointer", json::Value{{"phase", "up"}, {"x", 20}, {"y", 20}, {"tool_override", "hand"}});
  }
}

}  // namespace
}  // namespace tavelu::desktop
