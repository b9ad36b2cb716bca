// The requests that bring the Layers panel forward and the ones that reset
// the toolbox, as scripts send them: an inspection makes the group or the
// adjustment layer the panel's active item and shows a hidden panel, but
// only for the current document and an item that exists; the find bar
// takes the keyboard only for the state it was asked for; a toolbox mode
// brings back the brush the user left; an applied preset ends the canvas's
// gestures.

#include <gtest/gtest.h>
#include <imgui.h>

#include <optional>
#include <string>

#include "../app/app_fixture.h"
#include "application/session/executor.h"
#include "desktop/app/desktop_action.h"
#include "desktop/docking/tree_edits.h"
#include "desktop/panels/layers/panel_memory.h"
#include "desktop/requests/desktop_command_value.h"
#include "desktop/requests/desktop_requests.h"

namespace tavelu::desktop {
namespace {

json::Value run(App& app, std::string_view action, json::Value args) {
  auto answer = application::execute_action(app.session(), Action{std::string(action), std::move(args), std::nullopt}, true);
  EXPECT_TRUE(answer.ok()) << action << ": " << (answer.ok() ? "" : answer.error().message);
  return answer.ok() ? (*answer)["result"] : json::Value();
}

bool layers_shown(const App& app) { return find_tab(app.dock.layout, builtin_tab(PanelKind::layers)).has_value(); }

LayersPanelActiveItem active_item(AppHarness& harness) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(harness.ui.context());
  const LayersPanelActiveItem item = read_layers_panel_item(harness.app->session().document.identity);
  ImGui::SetCurrentContext(previous);
  return item;
}

void hide_layers(AppHarness& harness) {
  ASSERT_TRUE(run_desktop_action(*harness.app, "window.command",
                                 json::Value{{"panel", "layers"}, {"operation", "hide"}}));
  harness.frames(2);
  ASSERT_FALSE(layers_shown(*harness.app));
}

TEST(LayersPanelRequests, AnInspectionShowsThePanelWithTheItemForTheCurrentDocumentOnly) {
  AppHarness harness("requests-inspect");
  App& app = harness.start();
  harness.frames(2);
  const std::uint64_t first = app.session().document.layers.records[0].id;
  const json::Value group = run(app, "group.create", json::Value{{"members", {{{"kind", "layer"}, {"id", first}}}}});
  ASSERT_TRUE(group.contains("group_id")) << group.dump();
  const std::uint64_t group_id = group["group_id"].get<std::uint64_t>();
  const json::Value adjustment =
      run(app, "adjustment.create", json::Value{{"node_type", "compositing.filter"}, {"name", "Flip"}});
  const std::uint64_t adjustment_id = adjustment["adjustment_id"].get<std::uint64_t>();

  hide_layers(harness);
  ASSERT_TRUE(run_desktop_action(app, "ui.dispatch", json::Value{{"id", "group.inspect"}, {"value", group_id}}));
  harness.frames(2);
  EXPECT_TRUE(layers_shown(app));
  EXPECT_EQ(active_item(harness).kind, ActiveItemKind::group);
  EXPECT_EQ(active_item(harness).id, group_id);

  hide_layers(harness);
  ASSERT_TRUE(run_desktop_action(app, "adjustment.inspect", json::Value{{"adjustment_id", adjustment_id}}));
  harness.frames(2);
  EXPECT_TRUE(layers_shown(app));
  EXPECT_EQ(active_item(harness).kind, ActiveItemKind::adjustment);
  EXPECT_EQ(active_item(harness).id, adjustment_id);

  // Requests for another document, or for an item that is gone, change nothing.
  hide_layers(harness);
  const std::uint64_t identity = app.session().document.identity;
  const json::Value stale[] = {
      {{"id", "group.inspect"}, {"value", group_id}, {"document_identity", identity + 1}},
      {{"id", "group.inspect"}, {"value", group_id + 40}, {"document_identity", identity}},
      {{"id", "group.inspect"}, {"value", group_id}},
      {{"id", "adjustment.inspect"}, {"value", adjustment_id}, {"document_identity", std::to_string(identity)}},
      {{"id", "adjustment.inspect"}, {"value", adjustment_id + 40}, {"document_identity", identity}},
  };
  for (const json::Value& request : stale) {
    SCOPED_TRACE(request.dump());
    handle_desktop_request(app, request);
    EXPECT_FALSE(layers_shown(app));
    EXPECT_EQ(active_item(harness).kind, ActiveItemKind::adjustment);
  }
}

// Whether a text field of the frame's windows has the keyboard.
bool typing(AppHarness& harness) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(harness.ui.context());
  const bool want = ImGui::GetIO().WantTextInput;
  ImGui::SetCurrentContext(previous);
  return want;
}

TEST(LayersPanelRequests, TheFindBarTakesTheKeyboardOnlyForTheStateItWasAskedFor) {
  struct Case {
    const char* name;
    // Runs between the request and the frame that serves it.
    void (*between)(App&);
    bool focused;
  };
  const Case cases[] = {
      {"asked for this state", [](App&) {}, true},
      {"the document moved on", [](App& app) { run(app, "layer.add", json::Value::object()); }, false},
      {"another document", [](App& app) { run(app, "canvas.new", json::Value{{"width", 64}, {"height", 48}}); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppHarness harness("requests-find");
    App& app = harness.start();
    harness.frames(2);
    hide_layers(harness);
    ASSERT_FALSE(typing(harness));
    ASSERT_TRUE(run_desktop_action(app, "layer.find", json::Value::object()));
    c.between(app);
    harness.frames(3);
    EXPECT_EQ(layers_shown(app), c.focused);
    EXPECT_EQ(typing(harness), c.focused);
  }
}

// "fill" from a script brings back the brush the user left for the eraser,
// with its size, as the toolbox's brush button would.
TEST(ToolboxRequests, APaintingModeRecallsTheRememberedBrush) {
  AppHarness harness("requests-painting-mode");
  App& app = harness.start();
  harness.frames(2);
  ASSERT_TRUE(app.settings.ui.remember_brush_eraser);
  app.commands.queued.emplace_back(named_command(CommandVariant::brush));
  harness.frames(2);
  ASSERT_TRUE(run_desktop_action(app, "brush.set", json::Value{{"radius", 21}}));
  app.commands.queued.emplace_back(named_command(CommandVariant::eraser));
  harness.frames(2);
  ASSERT_EQ(app.session().selected_tool, "eraser");
  ASSERT_TRUE(run_desktop_action(app, "brush.set", json::Value{{"radius", 5}}));
  harness.frames(2);
  ASSERT_TRUE(run_desktop_action(app, "ui.dispatch", json::Value{{"id", "painting.mode"}, {"value", "fill"}}));
  harness.frames(2);
  EXPECT_EQ(app.session().selected_tool, "brush");
  EXPECT_EQ(app.session().parameters.radius, 21.0f);
  EXPECT_EQ(app.requests.painting_mode, 1);
}

TEST(ToolboxRequests, AnAppliedPresetEndsTheGradientDrag) {
  AppHarness harness("requests-preset-applied");
  App& app = harness.start();
  harness.frames(2);
  ASSERT_TRUE(run_desktop_action(app, "ui.dispatch", json::Value{{"id", "painting.mode"}, {"value", "gradient"}}));
  harness.frames(2);
  const ViewPoint centre = app.canvas.placement.image.centre();
  harness.ui.move_pointer(ImVec2(centre.x, centre.y));
  harness.frame();
  harness.ui.press();
  harness.frame();
  harness.ui.move_pointer(ImVec2(centre.x + 40, centre.y));
  harness.frame();
  ASSERT_TRUE(app.canvas.input.gradient.active);
  const application::PaintingSession& session = app.session();
  // For another tool, nothing.
  handle_desktop_request(app, json::Value{{"id", "brush.preset.applied"},
                                          {"value", "not-the-tool"},
                                          {"document_identity", session.document.identity}});
  EXPECT_TRUE(app.canvas.input.gradient.active);
  handle_desktop_request(app, json::Value{{"id", "brush.preset.applied"},
                                          {"value", session.selected_tool},
                                          {"document_identity", session.document.identity}});
  EXPECT_FALSE(app.canvas.input.gradient.active);
  EXPECT_FALSE(app.canvas.input.contact);
  EXPECT_EQ(app.requests.painting_mode, 0);
  const std::vector<std::uint32_t> before = session.document.layers.rasters.at(0).pixels;
  harness.ui.release();
  harness.frames(2);
  // The release lays no gradient.
  EXPECT_EQ(session.document.layers.rasters.at(0).pixels, before);
}

}  // namespace
}  // namespace tavelu::desktop
