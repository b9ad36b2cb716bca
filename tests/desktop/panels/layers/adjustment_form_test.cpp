// The adjustment inspector of a real App draws the controller's effect
// editor: a filter chosen in its combo box reaches the document through
// the action row's one Apply; a plugin's levels type is edited as JSON
// text, which says while it is half typed that it does not parse.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "../panel_harness.h"
#include "application/session/executor.h"
#include "desktop/panels/layers/adjustment_inspector.h"
#include "desktop/panels/layers/panel_memory.h"
#include "desktop/panels/layers/request_runner.h"
#include "desktop/panels/layers/shared_adjustment_preview.h"
#include "plugins/packages/startup_load.h"
#include "ui/widgets/widget_memory.h"
#include "support/frame_text.h"
#include "support/item_walk.h"

namespace tavelu::desktop {
namespace {

json::Value run(App& app, std::string_view action, json::Value args) {
  auto answer = application::execute_action(app.session(), Action{std::string(action), std::move(args), std::nullopt}, true);
  EXPECT_TRUE(answer.ok()) << action << ": " << (answer.ok() ? "" : answer.error().message);
  return answer.ok() ? *answer : json::Value();
}

const engine::Adjustment* controller_of(const App& app, std::uint64_t id) {
  for (const engine::Adjustment& adjustment : app.session().document.layers.groups->adjustments)
    if (adjustment.id == id) return &adjustment;
  return nullptr;
}

TEST(AdjustmentInspectorForm, AFilterChosenInTheFormIsApplied) {
  PanelHarness panel("adjustment-form", ImVec2(320, 900));
  App& app = panel.app();
  run(app, "canvas.new", json::Value{{"width", 32}, {"height", 24}});
  const json::Value created = run(app, "adjustment.create", json::Value{{"node_type", "compositing.filter"}, {"name", "Flip"}});
  const std::uint64_t controller = created["result"]["adjustment_id"].get<std::uint64_t>();
  ASSERT_NE(controller_of(app, controller), nullptr);
  ASSERT_EQ(controller_of(app, controller)->body.filter, 0u) << "a new filter controller inverts";
  const std::uint64_t identity = app.session().document.identity;

  std::vector<Action> sent;
  ImGuiID combo = 0;
  ImGuiID apply = 0;
  ImGuiID properties = 0;
  const auto body = panel.body([&](App& shown) {
    ImGui::PushID("adjustment-inspector");
    ImGui::PushID(static_cast<int>(controller));
    apply = ImGui::GetID("##apply");
    // The editors sit in the controller's properties scroll area.
    properties = ImGui::GetID(("adjustment-properties-" + std::to_string(identity)).c_str());
    ImGui::PopID();
    ImGui::PopID();
    remember_active_adjustment_in_layers_panel(identity, true, controller);
    // The room the panel's frame gives the properties.
    shown.layers_panel.properties_budget = 800;
    std::vector<Action> requests;
    ASSERT_TRUE(show_adjustment_inspector(shown, requests, controller));
    for (Action& request : requests) sent.push_back(std::move(request));
  });
  panel.harness.ui.frames(2, body);
  ImGui::SetCurrentContext(panel.harness.ui.context());
  const ImGuiWindow* window = ImGui::FindWindowByName("panel");
  const ImGuiWindow* area = nullptr;
  for (const ImGuiWindow* each : GImGui->Windows)
    if (each->ParentWindow == window && each->ChildId == properties) area = each;
  ASSERT_NE(area, nullptr);
  combo = ImHashStr("##filter", 0, ImHashStr("adjustment-filter", 0, area->ID));
  auto items = test::walk_items(panel.harness.ui, body, area, 2.0f, 100.0f);
  ASSERT_TRUE(items.contains(combo));
  panel.harness.ui.click(items.at(combo));
  panel.harness.ui.frames(3, body);
  const auto popups = test::open_popups(panel.harness.ui);
  ASSERT_FALSE(popups.empty());
  const ImGuiID brightness = test::item_id(popups.back(), "Brightness");
  const auto choices = test::walk_items(panel.harness.ui, body, popups.back());
  ASSERT_TRUE(choices.contains(brightness));
  panel.harness.ui.click(choices.at(brightness));
  panel.harness.ui.frames(3, body);

  const std::uint64_t revision = app.session().revision;
  // Apply sits right of Cancel: walk further in until the pointer meets it.
  items.clear();
  for (float inset = 40.0f; inset < 300.0f && !items.contains(apply); inset += 20.0f)
    items = test::walk_items(panel.harness.ui, body, window, 2.0f, inset);
  ASSERT_TRUE(items.contains(apply));
  sent.clear();
  panel.harness.ui.click(items.at(apply));
  panel.harness.ui.frames(2, body);
  ASSERT_EQ(sent.size(), 1u);
  const Action& request = sent[0];
  EXPECT_EQ(request.action, "adjustment.set");
  EXPECT_EQ(request.expected_revision, std::optional<std::uint64_t>(revision));
  // Brightness without node defaults of its own starts at no change.
  const json::Value expected{{"adjustment_id", controller},
                             {"name", "Flip"},
                             {"visible", true},
                             {"opacity", 1.0},
                             {"node_type", "compositing.filter"},
                             {"parameters", {{"filter", "brightness"}, {"amount", 0.0}}},
                             {"scope", "affect_below"}};
  EXPECT_EQ(request.args, expected) << request.args.dump();

  run_layers_panel_requests(app, sent, PanelRunFacts{});
  ASSERT_NE(controller_of(app, controller), nullptr);
  EXPECT_EQ(controller_of(app, controller)->body.filter, 2u) << app.status_text;
  EXPECT_EQ(ui::find_widget_state<AdjustmentDraft>(adjustment_draft_id(identity, controller)), nullptr);
}

// A plugin package beside the built-in ones binds the levels kernel under
// its own id: its controller has no dedicated editor, so the inspector edits
// the parameters object as JSON text. Half typed, the text keeps the note
// "Incomplete JSON" after the field, whole, in every frame, not only in the
// frame of the keystroke, and the draft keeps its last valid parameters.
TEST(AdjustmentInspectorForm, HalfTypedJsonOfAPluginTypeSaysItIsIncomplete) {
  // As narrow as the Layers column: the note has no room beside the field.
  const ImVec2 window(272, 900);
  PanelHarness panel("adjustment-form-json", window, [](AppHarness& harness) {
    const std::filesystem::path folder = harness.folder / "plugins";
    // A first load fills the new folder with the built-in packages.
    EXPECT_TRUE(plugins::load_plugin_registry(folder, {}).ok());
    std::filesystem::create_directories(folder / "soft");
    std::ofstream(folder / "soft" / "manifest.json") << R"({"api_version":1,"id":"soft","name":"Soft",
      "requires":["compositing"],
      "nodes":[{"id":"soft.levels","title":"Soft Levels","category":"Image",
        "binding":{"kind":"image","operation":"levels","defaults":{"parameters":{"input_black":0,
          "input_white":255,"gamma":1,"output_black":0,"output_white":255}}},
        "parameters_schema":{"type":"object","properties":{"parameters":{"type":"object"}},
          "required":["parameters"]}}]})";
    return std::vector<std::string>{"--plugins", folder.string()};
  });
  App& app = panel.app();
  ASSERT_TRUE(app.node_descriptors.contains("soft.levels")) << app.status_text;
  run(app, "canvas.new", json::Value{{"width", 32}, {"height", 24}});
  const json::Value created = run(app, "adjustment.create", json::Value{{"node_type", "soft.levels"}, {"name", "Soft"}});
  ASSERT_TRUE(created.is_object() && created["result"].contains("adjustment_id")) << created.dump();
  const std::uint64_t controller = created["result"]["adjustment_id"].get<std::uint64_t>();
  const std::uint64_t identity = app.session().document.identity;
  const auto body = panel.body([&](App& shown) {
    remember_active_adjustment_in_layers_panel(identity, true, controller);
    shown.layers_panel.properties_budget = 800;
    std::vector<Action> requests;
    ASSERT_TRUE(show_adjustment_inspector(shown, requests, controller));
  });
  panel.harness.ui.frames(3, body);
  std::optional<test::DrawnText> field;
  for (const test::DrawnText& text : test::drawn_texts(panel.harness.ui))
    if (text.text.starts_with(R"({"parameters")")) field = text;
  ASSERT_TRUE(field) << "no JSON text of the parameters";
  EXPECT_FALSE(test::find_drawn_text(test::drawn_texts(panel.harness.ui), "Incomplete JSON"));

  panel.harness.ui.click(field->centre());
  panel.harness.ui.frames(2, body);
  panel.harness.ui.key(ui::Key::A, true, {.ctrl = true});
  panel.harness.ui.frames(1, body);
  panel.harness.ui.key(ui::Key::A, false);
  panel.harness.ui.frames(1, body);
  panel.harness.ui.type(R"({"parameters":{"gamma":2)");
  panel.harness.ui.frames(1, body);
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    panel.harness.ui.frames(1, body);
    const std::optional<test::DrawnText> note =
        test::find_drawn_text(test::drawn_texts(panel.harness.ui), "Incomplete JSON");
    ASSERT_TRUE(note) << "no note while the text does not parse";
    EXPECT_TRUE(note->min.x > field->max.x || note->min.y >= field->max.y) << "the note is not after the field";
    EXPECT_LE(note->max.x, window.x) << "the note is cut at the panel's edge";
  }
  // No edit yet: the inspector keeps no draft apart from the controller.
  ImGui::SetCurrentContext(panel.harness.ui.context());
  const auto* draft = ui::find_widget_state<AdjustmentDraft>(adjustment_draft_id(identity, controller));
  if (draft != nullptr) {
    ASSERT_TRUE(draft->draft.body.levels.has_value());
    EXPECT_EQ(draft->draft.body.levels->gamma, 1.0) << "half-typed text changed the draft";
  }

  panel.harness.ui.type(R"(,"input_black":0,"input_white":255,"output_black":0,"output_white":255}})");
  panel.harness.ui.frames(3, body);
  EXPECT_FALSE(test::find_drawn_text(test::drawn_texts(panel.harness.ui), "Incomplete JSON"));
  ImGui::SetCurrentContext(panel.harness.ui.context());
  draft = ui::find_widget_state<AdjustmentDraft>(adjustment_draft_id(identity, controller));
  ASSERT_NE(draft, nullptr);
  ASSERT_TRUE(draft->draft.body.levels.has_value());
  EXPECT_EQ(draft->draft.body.levels->gamma, 2.0);
}

}  // namespace
}  // namespace tavelu::desktop
