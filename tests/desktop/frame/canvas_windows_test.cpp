// The windows that hold the canvas, each opened the way a user or a script
// opens it, as the frame's lock sees them after a frame; a drag under the
// replay window paints nothing, and the replay window once closed leaves
// Liquify's keys alone; the view copy waits while the canvas is held, and
// so does it while a queued command can still run.

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../app/app_fixture.h"
#include "desktop/actions/action_launch.h"
#include "desktop/app/desktop_action.h"
#include "desktop/frame/modal_states.h"
#include "desktop/requests/desktop_command_value.h"
#include "desktop/transform/free_transform_window.h"
#include "support/frame_text.h"

namespace tavelu::desktop {
namespace {

void queue(App& app, configuration::DesktopCommand command) { app.commands.queued.emplace_back(command); }

struct WindowCase {
  const char* name;
  std::function<void(App&)> open;
  CanvasLock lock;
};

TEST(CanvasWindows, EachWindowOpenedByItsRoadLocksTheCanvas) {
  const std::vector<WindowCase> cases = {
      {"nothing", [](App&) {}, {false, false}},
      {"settings (action)", [](App& app) { run_desktop_action(app, "preferences.open", json::Value::object()); },
       {true, false}},
      {"command palette (action)", [](App& app) { run_desktop_action(app, "commands.open", json::Value::object()); },
       {true, true}},
      {"New Canvas (command)", [](App& app) { queue(app, named_command(CommandVariant::new_)); }, {true, false}},
      {"Image Size (menu)", [](App& app) { queue(app, ui_command(10173)); }, {true, true}},
      {"Export PNG (command)", [](App& app) { queue(app, named_command(CommandVariant::export_)); }, {true, false}},
      // A plain layer resolves at once: the handles take the canvas input.
      {"Free Transform of an empty layer (action)",
       [](App& app) { run_desktop_action(app, "canvas.transform.open", json::Value::object()); }, {true, false}},
      {"Free Transform of a painted layer (action)",
       [](App& app) {
         run_desktop_action(app, "layer.fill_color", json::Value{{"color", "#cc3333"}});
         run_desktop_action(app, "canvas.transform.open", json::Value::object());
       },
       {true, true}},
      {"Liquify (action)", [](App& app) { run_desktop_action(app, "canvas.liquify.open", json::Value::object()); },
       {true, false}},
      {"colour draft (launch)", [](App& app) { open_action_form(app, "layer.hue_saturation", json::Value::object()); },
       {true, true}},
      // The form of an action that paints pixels holds the canvas; one of an
      // action that edits geometry (declared or not) lets it through.
      {"Run Command of a pixel action (launch)",
       [](App& app) { open_action_form(app, "canvas.stroke", json::Value::object()); }, {true, true}},
      {"Run Command of a geometry action (launch)",
       [](App& app) { open_action_form(app, "selection.expand", json::Value::object()); }, {true, false}},
      {"Time-lapse Replay (View menu)", [](App& app) { queue(app, ui_command(10131)); }, {true, false}},
      {"Time-lapse Replay (action)", [](App& app) { run_desktop_action(app, "replay.open", json::Value::object()); },
       {true, false}},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.name);
    AppHarness harness("canvas-windows");
    App& app = harness.start();
    harness.frames(2);
    ASSERT_EQ(app.frame.lock, (CanvasLock{false, false}));
    c.open(app);
    harness.frames(2);
    EXPECT_EQ(app.frame.lock, c.lock) << app.status_text;
  }
}

struct ShownWindow {
  ImVec2 min;
  ImVec2 max;
  // The middle of its title bar's close box.
  ImVec2 close;
};

std::optional<ShownWindow> replay_window(const AppHarness& harness) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(harness.ui.context());
  std::optional<ShownWindow> shown;
  if (const ImGuiWindow* window = ImGui::FindWindowByName("###time-lapse-replay")) {
    const ImVec2 max(window->Pos.x + window->Size.x, window->Pos.y + window->Size.y);
    shown = ShownWindow{window->Pos, max,
                        ImVec2(max.x - ImGui::GetFontSize() / 2 - 1, window->Pos.y + window->TitleBarHeight() / 2)};
  }
  ImGui::SetCurrentContext(previous);
  return shown;
}

TEST(CanvasWindows, ADragUnderTheReplayWindowPaintsNothingAndClosingItFreesLiquifysKeys) {
  AppHarness harness("canvas-under-replay");
  App& app = harness.start();
  harness.frames(2);
  queue(app, ui_command(10131));
  harness.frames(2);
  ASSERT_TRUE(app.replay_window.open);
  const std::optional<ShownWindow> window = replay_window(harness);
  ASSERT_TRUE(window.has_value());

  // A drag over a part of the document the window leaves uncovered.
  const ViewRect image = app.canvas.placement.image;
  const float right = window->max.x;
  const float bottom = window->max.y;
  ImVec2 from;
  if (right + 60 < image.max.x) {
    from = ImVec2(right + 10, (image.min.y + image.max.y) / 2);
  } else {
    ASSERT_LT(bottom + 60, image.max.y) << "the replay window covers the whole document";
    from = ImVec2((image.min.x + image.max.x) / 2, bottom + 10);
  }
  const std::vector<std::uint32_t> before = app.session().document.layers.rasters.at(0).pixels;
  harness.ui.move_pointer(from);
  harness.frame();
  harness.ui.press();
  harness.frame();
  for (int i = 1; i <= 4; ++i) {
    harness.ui.move_pointer(ImVec2(from.x + 6.0f * static_cast<float>(i), from.y + 8.0f * static_cast<float>(i)));
    harness.frame();
  }
  harness.ui.release();
  harness.frames(2);
  EXPECT_EQ(app.session().document.layers.rasters.at(0).pixels, before);
  EXPECT_FALSE(app.session().contact.active());

  // Closed with its close box, the window holds nothing any more: Cancel
  // reaches an open Liquify dialog and closes it.
  harness.ui.click(window->close);
  harness.frames(3);
  ASSERT_FALSE(app.replay_window.open);
  ASSERT_TRUE(run_desktop_action(app, "canvas.liquify.open", json::Value::object()));
  harness.frames(2);
  ASSERT_TRUE(app.actions.dialogs.liquify.has_value());
  queue(app, named_command(CommandVariant::cancel));
  harness.frame();
  EXPECT_FALSE(app.actions.dialogs.liquify.has_value());
}

// The view copy goes to the session only while the canvas is free: not
// while the command palette holds it; once it closes the copy and the
// session agree again (the copies are read back from the session).
TEST(CanvasWindows, TheViewCopyWaitsWhileThePaletteHoldsTheCanvas) {
  AppHarness harness("canvas-view-waits");
  App& app = harness.start();
  harness.frames(2);
  ASSERT_TRUE(run_desktop_action(app, "commands.open", json::Value::object()));
  harness.frames(2);
  ASSERT_TRUE(app.actions.dialogs.palette.has_value());
  EXPECT_FALSE(canvas_free(app));
  const float zoom = app.session().view.zoom;
  queue(app, named_command(CommandVariant::zoom_in));
  harness.frames(2);
  const float asked = app.brush_mirror.zoom;
  ASSERT_GT(asked, zoom);
  EXPECT_EQ(app.session().view.zoom, zoom);
  harness.ui.tap(ui::Key::Escape);
  harness.frames(3);
  ASSERT_FALSE(app.actions.dialogs.palette.has_value());
  EXPECT_TRUE(canvas_free(app));
  EXPECT_EQ(app.session().view.zoom, app.brush_mirror.zoom);
}

// A queued command that can run keeps the canvas from being free until it
// has run; a catalog command whose action is gone cannot run and does not.
TEST(CanvasWindows, OnlyAQueuedCommandThatCanRunHoldsTheCanvas) {
  AppHarness harness("canvas-queued-command");
  App& app = harness.start();
  harness.frames(2);
  ASSERT_TRUE(canvas_free(app));
  configuration::PluginCommand gone;
  gone.id = "plugin.gone.action";
  gone.action = "gone.action";
  gone.command_code = 20999;
  app.settings.keybindings.plugin_commands.push_back(gone);
  queue(app, ui_command(20999));
  EXPECT_TRUE(canvas_free(app));
  queue(app, named_command(CommandVariant::undo));
  EXPECT_FALSE(canvas_free(app));
  harness.frame();
  EXPECT_TRUE(app.commands.queued.empty());
  EXPECT_TRUE(canvas_free(app));
}

}  // namespace
}  // namespace tavelu::desktop

namespace tavelu::desktop {
namespace {

// A drag of the Tool Options' Size field by `by` points, in whole frames.
void drag_size_field(AppHarness& harness, float by) {
  harness.frame();
  const std::vector<test::DrawnText> texts = test::drawn_texts(harness.ui);
  const std::optional<test::DrawnText> label = test::find_drawn_text(texts, "Size");
  ASSERT_TRUE(label.has_value()) << "no Size row in the Tool Options";
  std::optional<test::DrawnText> field;
  for (const test::DrawnText& text : texts)
    if (text.text.find(" px") != std::string::npos && text.min.x > label->max.x && text.centre().y > label->min.y &&
        text.centre().y < label->max.y && (!field || text.min.x < field->min.x))
      field = text;
  ASSERT_TRUE(field.has_value()) << "no size value beside the label";
  // The value's first digits: the row goes on with the next field.
  const ImVec2 from(field->min.x + 8, field->centre().y);
  harness.ui.move_pointer(from);
  harness.frame();
  harness.ui.press();
  harness.frame();
  for (int step = 1; step <= 4; ++step) {
    harness.ui.move_pointer(ImVec2(from.x + by * static_cast<float>(step) / 4.0f, from.y));
    harness.frame();
  }
  harness.ui.release();
  harness.frames(2);
}

// Free Transform opened as a script opens it: while its handles are live
// on a painted layer, a brush edit in Tool Options waits in the copy (the
// session's brush and the revision stay, the window stays current) and
// reaches the session once the window closes; over an empty layer the
// handles take nothing and the edit goes at once, the window kept current.
TEST(CanvasWindows, ABrushEditWaitsWhileFreeTransformHandlesAreLive) {
  struct Case {
    const char* name;
    bool painted;
    bool waits;
  };
  const Case cases[] = {
      {"a painted layer", true, true},
      {"an empty layer", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppHarness harness("canvas-brush-waits");
    App& app = harness.start();
    harness.frames(2);
    if (c.painted) {
      ASSERT_TRUE(run_desktop_action(app, "canvas.stroke",
                                     json::Value{{"points", json::Value::array({json::Value{{"x", 100}, {"y", 100}},
                                                                                json::Value{{"x", 300}, {"y", 200}}})}}));
    }
    ASSERT_TRUE(run_desktop_action(app, "ui.dispatch", json::Value{{"id", "transform.open"}}));
    harness.frames(2);
    ASSERT_TRUE(app.actions.dialogs.free_transform.has_value());
    ASSERT_EQ(app.actions.dialogs.free_transform->target_ready, c.painted);
    const float radius = app.session().parameters.radius;
    const std::uint64_t revision = app.session().revision;

    drag_size_field(harness, 40);
    ASSERT_NE(app.brush_mirror.radius, radius);
    ASSERT_TRUE(app.actions.dialogs.free_transform.has_value());
    EXPECT_FALSE(free_transform_document_changed(*app.actions.dialogs.free_transform, app.session()));
    if (c.waits) {
      EXPECT_EQ(app.session().parameters.radius, radius);
      EXPECT_EQ(app.session().revision, revision);
      harness.ui.tap(ui::Key::Escape);
      harness.frames(3);
      ASSERT_FALSE(app.actions.dialogs.free_transform.has_value());
    }
    EXPECT_EQ(app.session().parameters.radius, app.brush_mirror.radius);
  }
}

}  // namespace
}  // namespace tavelu::desktop
