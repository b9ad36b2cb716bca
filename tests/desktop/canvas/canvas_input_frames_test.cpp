// The canvas as a painter drives it, through whole frames of the App: the
// events a window records (keys, modifier keys, buttons with the place of
// their press, the wheel) scripted wake by wake, and what the view, the
// brush, the selection and the document became.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "canvas_frames_fixture.h"
#include "application/session/painting_session.h"
#include "desktop/actions/action_launch.h"
#include "desktop/app/desktop_action.h"
#include "desktop/canvas/canvas_input.h"
#include "desktop/requests/desktop_requests.h"
#include "desktop/windows/color_drafts/color_draft_window.h"
#include "engine/selection/selection_bounds.h"
#include "support/frame_text.h"
#include "ui/texture_registry.h"

namespace tavelu::desktop {
namespace {

using testing::CanvasFrames;
using ui::Key;
using ui::PointerButton;

TEST(CanvasInputFrames, PanningDragsMoveTheViewByTheDragAndKeepTheRevision) {
  struct Case {
    const char* name;
    PointerButton button;
    std::vector<Key> held;
    bool hand_tool;
    float zoom;
    // Where the drag starts, in document pixels (outside: the backdrop).
    float x;
  };
  const Case cases[] = {
      {"middle drag", PointerButton::middle, {}, false, 1.0f, 100},
      {"space and left drag", PointerButton::primary, {Key::Space}, false, 1.0f, 100},
      {"the hand tool", PointerButton::primary, {}, true, 1.0f, 100},
      {"middle drag at 200 %", PointerButton::middle, {}, false, 2.0f, 100},
      {"middle drag from the backdrop", PointerButton::middle, {}, false, 1.0f, -30},
      {"space and left drag from the backdrop", PointerButton::primary, {Key::Space}, false, 1.0f, 230},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CanvasFrames f("canvas-pan");
    if (c.zoom != 1.0f) {
      ASSERT_TRUE(run_desktop_action(f.app, "view.set", json::Value{{"zoom", c.zoom}}));
    }
    if (c.hand_tool) {
      ASSERT_TRUE(run_desktop_action(f.app, "tool.select", json::Value{{"tool", "hand"}}));
    }
    f.harness.frames(2);
    const std::uint64_t revision = f.app.session().revision;
    const float pan_x = f.app.session().view.pan_x;
    const float pan_y = f.app.session().view.pan_y;
    f.hold(c.held, true);
    f.drag(c.button, f.at(c.x, 60), ImVec2(40, 20));
    f.hold(c.held, false);
    f.settle();
    // Screen points at any zoom.
    EXPECT_FLOAT_EQ(f.app.session().view.pan_x, pan_x + 40.0f) << f.app.status_text;
    EXPECT_FLOAT_EQ(f.app.session().view.pan_y, pan_y + 20.0f);
    EXPECT_FLOAT_EQ(f.app.brush_mirror.pan_x, pan_x + 40.0f);
    EXPECT_FLOAT_EQ(f.app.brush_mirror.pan_y, pan_y + 20.0f);
    EXPECT_EQ(f.app.session().revision, revision);
    EXPECT_FALSE(f.app.session().contact.active());
    EXPECT_EQ(f.app.session().document.layers.rasters[0].pixels,
              std::vector<std::uint32_t>(f.app.session().document.layers.rasters[0].pixels.size(), 0u));
  }
}

// The last move of a middle-button pan, its release and a left press in
// one frame: the dab lands where the press is on the moved document.
TEST(CanvasInputFrames, APressRightAfterAPanLandsOnTheMovedDocument) {
  CanvasFrames f("canvas-pan-then-press");
  ASSERT_TRUE(run_desktop_action(f.app, "brush.set", json::Value{{"radius", 3.0}, {"hardness", 1.0}}));
  f.harness.frames(2);
  const ImVec2 from = f.at(100, 60);
  f.harness.ui.move_pointer(from);
  f.harness.frame();
  f.harness.ui.press(PointerButton::middle);
  f.harness.frame();
  f.harness.ui.move_pointer(ImVec2(from.x + 30, from.y + 20));
  f.harness.ui.release(PointerButton::middle);
  f.harness.ui.press(PointerButton::primary);
  f.harness.frame();
  f.harness.ui.release(PointerButton::primary);
  f.settle();
  EXPECT_FLOAT_EQ(f.app.session().view.pan_x, 30.0f);
  EXPECT_FLOAT_EQ(f.app.session().view.pan_y, 20.0f);
  // The painted pixels' centre: the document point the pan carried along.
  const std::vector<std::uint32_t>& pixels = f.app.session().document.layers.rasters[0].pixels;
  double sx = 0, sy = 0, count = 0;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if ((pixels[i] >> 24) == 0) continue;
    sx += static_cast<double>(i % static_cast<std::size_t>(testing::document_width)) + 0.5;
    sy += static_cast<double>(i / static_cast<std::size_t>(testing::document_width)) + 0.5;
    count += 1;
  }
  ASSERT_GT(count, 0) << f.app.status_text;
  EXPECT_NEAR(sx / count, 100.0, 1.0);
  EXPECT_NEAR(sy / count, 60.0, 1.0);
}

TEST(CanvasInputFrames, AltPicksWithThePrimaryButtonAndAdjustsTheBrushWithTheSecondary) {
  struct Case {
    const char* name;
    std::vector<Key> held;
    PointerButton button;
    // The drag in units of the control height.
    ImVec2 by;
    Rgb colour;
    float radius;
    float hardness;
  };
  // Radius 6 and hardness 0.85 to start; a drag of (5.2, -0.8) control
  // heights gives radius 65.75 and hardness 0.95 (tests' own arithmetic:
  // dead zone 0.2, r = sqrt(2 x 6) + 1.6 x 5, radius = round(2 r^2) / 4).
  const Case cases[] = {
      {"alt and a left click picks red", {Key::LeftAlt}, PointerButton::primary, {0, 0}, {255, 0, 0}, 6.0f, 0.85f},
      {"alt and a left drag picks too", {Key::LeftAlt}, PointerButton::primary, {5.2f, -0.8f}, {255, 0, 0}, 6.0f,
       0.85f},
      {"alt and a right drag adjusts", {Key::LeftAlt}, PointerButton::secondary, {5.2f, -0.8f}, {0, 0, 0}, 65.75f,
       0.95f},
      {"ctrl, alt and a left drag adjusts", {Key::LeftCtrl, Key::RightAlt}, PointerButton::primary, {5.2f, -0.8f},
       {0, 0, 0}, 65.75f, 0.95f},
      {"a right drag alone does nothing", {}, PointerButton::secondary, {5.2f, -0.8f}, {0, 0, 0}, 6.0f, 0.85f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CanvasFrames f("canvas-alt");
    ASSERT_TRUE(run_desktop_action(f.app, "brush.set",
                                   json::Value{{"radius", 6.0}, {"hardness", 0.85}, {"color", "#000000"}}));
    ASSERT_TRUE(run_desktop_action(f.app, "layer.fill", json::Value{{"x", 10}, {"y", 10}, {"color", "#FF0000"}}));
    f.harness.frames(2);
    const std::vector<std::uint32_t> pixels = f.app.session().document.layers.rasters[0].pixels;
    const float unit = std::max(f.app.settings.ui.control_height, 1.0f);
    f.hold(c.held, true);
    f.drag(c.button, f.at(60, 50), ImVec2(c.by.x * unit, c.by.y * unit));
    f.hold(c.held, false);
    f.settle();
    EXPECT_EQ(f.app.brush_mirror.foreground, c.colour) << f.app.status_text;
    EXPECT_FLOAT_EQ(f.app.session().parameters.radius, c.radius);
    EXPECT_FLOAT_EQ(f.app.session().parameters.hardness, c.hardness);
    EXPECT_EQ(f.app.canvas.input.brush_adjust.phase, BrushAdjustPhase::none);
    // Nothing was painted.
    EXPECT_EQ(f.app.session().document.layers.rasters[0].pixels, pixels);
  }
}

TEST(CanvasInputFrames, ARightPressOrThePointerLeavingEndsAShapeOrAMovementBeingDrawn) {
  struct Case {
    const char* name;
    PaintingMode mode;
    // What comes while the drag is held: a right press, else the pointer leaving.
    bool right_press;
    bool gesture_left;
    bool contact_left;
  };
  const Case cases[] = {
      {"right press during a marquee", PaintingMode::selection_rectangle, true, false, false},
      {"the pointer leaving during a lasso", PaintingMode::selection_lasso, false, false, false},
      {"the pointer leaving an open polygon", PaintingMode::selection_polygon, false, true, true},
      {"the pointer leaving during a movement", PaintingMode::move, false, false, false},
      {"right press during a brush stroke", PaintingMode::brush, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CanvasFrames f("canvas-right");
    f.mode(c.mode);
    const std::uint64_t revision = f.app.session().revision;
    f.press_and_move(f.at(20, 20), f.at(80, 60));
    f.harness.ui.move_pointer(f.at(90, 70));
    f.harness.frame();
    ASSERT_TRUE(f.app.canvas.input.contact);
    if (c.right_press)
      f.harness.ui.press(PointerButton::secondary);
    else
      f.harness.ui.pointer_gone();
    f.settle();
    EXPECT_EQ(f.app.canvas.input.selection_shape.has_value(), c.gesture_left);
    EXPECT_FALSE(f.app.canvas.input.movement.has_value());
    EXPECT_EQ(f.app.canvas.input.contact, c.contact_left);
    if (c.mode == PaintingMode::brush) {
      EXPECT_TRUE(f.app.session().contact.active());
    }
    // The releases that follow select nothing.
    if (c.right_press) f.harness.ui.release(PointerButton::secondary);
    f.harness.ui.release();
    f.settle();
    if (c.mode != PaintingMode::brush) {
      EXPECT_EQ(f.app.session().document.selection.current, nullptr);
      EXPECT_EQ(f.app.session().revision, revision);
    }
  }
}

TEST(CanvasInputFrames, AHoldStartsAndEndsWithItsKey) {
  CanvasFrames f("canvas-holds");
  f.harness.ui.move_pointer(f.at(100, 60));
  f.settle();
  ASSERT_EQ(f.harness.main_window().cursor(), windowing::CursorShape::hidden);  // the brush outline
  struct Step {
    const char* name;
    Key key;
    bool pressed;
    bool wheel_after;
    windowing::CursorShape cursor;
  };
  const Step steps[] = {
      {"alt alone shows the eyedropper", Key::LeftAlt, true, false, windowing::CursorShape::crosshair},
      {"its release the brush again", Key::LeftAlt, false, false, windowing::CursorShape::hidden},
      {"alt and the wheel zoom", Key::LeftAlt, true, true, windowing::CursorShape::crosshair},
      {"after the wheel the release ends the hold", Key::LeftAlt, false, false, windowing::CursorShape::hidden},
      {"space alone the hand", Key::Space, true, false, windowing::CursorShape::grab},
      {"its release the brush", Key::Space, false, false, windowing::CursorShape::hidden},
  };
  const float zoom = f.app.canvas.placement.zoom;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    f.harness.ui.key(step.key, step.pressed);
    if (step.wheel_after) f.harness.ui.wheel(0, 1);
    f.settle();
    EXPECT_EQ(f.harness.main_window().cursor(), step.cursor);
  }
  // The one wheel notch with Alt zoomed by e^(0.003 x 50).
  EXPECT_NEAR(f.app.session().view.zoom, zoom * std::exp(0.15f), 1e-4f);
}

TEST(CanvasInputFrames, TapsThatArriveTogetherEachAct) {
  struct Case {
    const char* name;
    Key key;
    int taps;
    float radius;
  };
  // The diameter ladder from 12: 15, 20, 25, 30, 35 up; 10, 9, 8 down.
  const Case cases[] = {
      {"five ] in one wake", Key::CloseBracket, 5, 17.5f},
      {"three [ in one wake", Key::OpenBracket, 3, 4.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CanvasFrames f("canvas-taps");
    ASSERT_TRUE(run_desktop_action(f.app, "brush.set", json::Value{{"radius", 6.0}}));
    f.harness.ui.move_pointer(f.at(100, 60));
    f.settle();
    for (int i = 0; i < c.taps; ++i) {
      f.harness.ui.key(c.key, true);
      f.harness.ui.key(c.key, false);
    }
    f.settle();
    EXPECT_FLOAT_EQ(f.app.session().parameters.radius, c.radius);
  }
}

TEST(CanvasInputFrames, AMarqueeStartsWhereThePressHappened) {
  CanvasFrames f("canvas-press-place");
  f.mode(PaintingMode::selection_rectangle);
  // Press, moves and release in one wake: the press keeps its place.
  const ImVec2 start = f.at(40, 30);
  f.harness.ui.move_pointer(start);
  f.harness.ui.press();
  f.harness.ui.move_pointer(f.at(56, 42.5f));
  f.harness.ui.move_pointer(f.at(140, 90));
  f.harness.ui.release();
  f.settle();
  ASSERT_NE(f.app.session().document.selection.current, nullptr) << f.app.status_text;
  const auto bounds = engine::require_nonempty_selection(f.app.session().document);
  ASSERT_TRUE(bounds.ok()) << bounds.error();
  EXPECT_EQ(bounds.value().x0, 40u);
  EXPECT_EQ(bounds.value().y0, 30u);
  EXPECT_EQ(bounds.value().x1, 140u);
  EXPECT_EQ(bounds.value().y1, 90u);
}

TEST(CanvasInputFrames, TheViewStaysWhileSymmetryAxesArePlaced) {
  CanvasFrames f("canvas-placement-wheel");
  ASSERT_TRUE(run_desktop_action(f.app, "brush.symmetry.place", json::Value::object()));
  f.harness.ui.move_pointer(f.at(100, 60));
  f.settle();
  ASSERT_TRUE(f.app.actions.placement.has_value());
  const engine::View before = f.app.session().view;
  f.harness.ui.wheel(0, 2);
  f.harness.ui.key(Key::LeftAlt, true);
  f.harness.ui.wheel(0, 2);
  f.harness.ui.key(Key::LeftAlt, false);
  f.harness.ui.key(Key::LeftShift, true);
  f.harness.ui.wheel(0, -1);
  f.harness.ui.key(Key::LeftShift, false);
  f.drag(PointerButton::middle, f.at(100, 60), ImVec2(30, 10));
  f.settle();
  EXPECT_TRUE(f.app.actions.placement.has_value());
  EXPECT_EQ(f.app.session().view.zoom, before.zoom);
  EXPECT_EQ(f.app.session().view.pan_x, before.pan_x);
  EXPECT_EQ(f.app.session().view.pan_y, before.pan_y);
  // A click still places the axis.
  f.harness.ui.click(f.at(50, 60));
  f.settle();
  EXPECT_FALSE(f.app.actions.placement.has_value());
  EXPECT_EQ(f.app.session().parameters.symmetry, engine::Symmetry::vertical);
  EXPECT_FLOAT_EQ(f.app.session().parameters.symmetry_x, 0.25f);
}

TEST(CanvasInputFrames, ABrushEditWaitsWhileAColourDraftIsOpen) {
  struct Case {
    const char* name;
    std::function<void(App&)> open;
  };
  const Case cases[] = {
      {"a draft from the menus",
       [](App& app) { open_action_form(app, "layer.posterize", json::Value{{"levels", 4}}); }},
      {"a draft a request opened",
       [](App& app) {
         const application::PaintingSession& session = app.session();
         handle_desktop_request(app, json::Value{{"id", "posterize.open"},
                                                 {"document_identity", session.document.identity},
                                                 {"revision", session.revision},
                                                 {"layer_id", session.document.layers.records[0].id},
                                                 {"value", {{"levels", 4}}}});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CanvasFrames f("canvas-draft-brush");
    c.open(f.app);
    ASSERT_TRUE(f.app.actions.dialogs.color_draft);
    f.harness.frames(2);
    const std::uint64_t revision = f.app.session().revision;
    const float radius = f.app.session().parameters.radius;
    // As the Tool Options size field edits it, in the brush copy.
    f.app.brush_mirror.radius = radius + 4;
    f.harness.frames(3);
    // The draft holds the canvas: nothing is pushed, so the draft stays current.
    EXPECT_EQ(f.app.session().parameters.radius, radius);
    EXPECT_EQ(f.app.session().revision, revision);
    ASSERT_TRUE(f.app.actions.dialogs.color_draft);
    EXPECT_FALSE(color_draft_stale(*f.app.actions.dialogs.color_draft, color_draft_source(f.app)));
    f.harness.ui.tap(Key::Escape);
    f.settle();
    EXPECT_FALSE(f.app.actions.dialogs.color_draft);
  }
}

}  // namespace
}  // namespace tavelu::desktop

namespace tavelu::desktop {
namespace {

using testing::CanvasFrames;

bool texture_drawn(const CanvasFrames& f, std::uint64_t texture) {
  return test::drawn_texture_rect(f.harness.ui, ui::imgui_texture(texture)).has_value();
}

// A Hue/Saturation draft's preview stands in for the document only while
// it shows the values the window holds and nothing holds the session: a
// Hue edit takes it off the canvas at once, until the preview of the new
// values is made; so does a pan being dragged.
TEST(CanvasInputFrames, AColourDraftPreviewShowsOnlyTheValuesItWasMadeFor) {
  CanvasFrames f("canvas-draft-preview");
  ASSERT_TRUE(run_desktop_action(f.app, "layer.fill", json::Value{{"x", 5}, {"y", 5}, {"color", "#CC3333"}}));
  open_action_form(f.app, "layer.hue_saturation", json::Value{{"hue", 120}, {"saturation", 0}, {"lightness", 0}});
  ASSERT_TRUE(f.app.actions.dialogs.color_draft);
  f.harness.frame();
  f.harness.clock().advance(ui::Milliseconds(150));
  f.harness.frames(2);
  const std::optional<ColorDraft>& draft = f.app.actions.dialogs.color_draft;
  ASSERT_TRUE(draft && draft->texture);
  const std::uint64_t preview = draft->texture->id;
  ASSERT_TRUE(texture_drawn(f, preview)) << "the preview is not on the canvas";

  // The Hue slider pressed at its middle and dragged to the left.
  const std::optional<test::DrawnText> hue = test::find_drawn_text(test::drawn_texts(f.harness.ui), "120.000\u00b0");
  ASSERT_TRUE(hue.has_value()) << "no Hue value in the draft window";
  f.press_and_move(hue->centre(), ImVec2(hue->centre().x - 180, hue->centre().y));
  f.harness.ui.release();
  f.harness.frames(2);
  ASSERT_LT(draft->parameters.hsl.hue, 0.0);
  EXPECT_FALSE(texture_drawn(f, preview)) << "the +120 preview stays on the canvas";
  ASSERT_TRUE(f.app.canvas.texture.texture);
  EXPECT_TRUE(texture_drawn(f, f.app.canvas.texture.texture->id));
  // Once the values rested, the preview of the new ones takes its place.
  f.harness.clock().advance(ui::Milliseconds(150));
  f.harness.frames(2);
  ASSERT_TRUE(draft && draft->texture && draft->shown);
  EXPECT_TRUE(texture_drawn(f, draft->texture->id));

  // A pan dragged with Space: the hand holds the session.
  f.hold({Key::Space}, true);
  f.harness.ui.move_pointer(f.at(100, 60));
  f.harness.frame();
  f.harness.ui.press();
  f.harness.frame();
  f.harness.ui.move_pointer(f.at(110, 64));
  f.harness.frames(2);
  EXPECT_FALSE(texture_drawn(f, draft->texture->id)) << "the preview shows while a pan holds the session";
  f.harness.ui.release();
  f.hold({Key::Space}, false);
  f.settle();
  // Back once the journal has taken the pan.
  for (int i = 0; i < 5000 && !f.app.session().contact.idle(); ++i) f.harness.frame();
  ASSERT_TRUE(f.app.session().contact.idle());
  f.harness.frame();
  EXPECT_TRUE(texture_drawn(f, draft->texture->id));
}

}  // namespace
}  // namespace tavelu::desktop
