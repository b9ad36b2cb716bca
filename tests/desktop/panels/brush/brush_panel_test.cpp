// The brush panel in real frames over a real App: a frame without input
// sends nothing, nothing goes out during a contact, the quick sizes, and
// the gamma reset's exact request.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "desktop/actions/action_launch.h"
#include "desktop/windows/run_command/run_command_window.h"
#include "desktop/app/desktop_action.h"
#include "desktop/panels/brush/brush_panel.h"
#include "desktop/panels/brush/brush_panel_facts.h"
#include "desktop/panels/brush/brush_panel_state.h"
#include "desktop/panels/brush/brush_size_chips.h"
#include "configuration/command_table.h"
#include "configuration/keymap.h"
#include "desktop/panels/brush/command_shortcuts.h"
#include "desktop/panels/brush/pressure_editor.h"
#include "desktop/panels/brush/symmetry_editor.h"
#include "desktop/panels/brush/variation_editor.h"
#include "desktop/panels/brush/tool_recall.h"
#include "desktop/frame/look.h"
#include "desktop/panels/panel_harness.h"
#include "plugins/packages/startup_load.h"
#include "support/frame_text.h"
#include "support/item_walk.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {
namespace {

std::size_t count_of(const std::vector<application::ActionEvent>& sent, std::string_view action) {
  return static_cast<std::size_t>(
      std::count_if(sent.begin(), sent.end(), [&](const auto& event) { return event.action == action; }));
}

TEST(BrushPanel, FramesWithoutInputSendNothingInAnyModeOrTool) {
  PanelHarness panel{"brush-panel-quiet"};
  App& app = panel.app();
  const struct {
    const char* tool;
    ToolboxMode mode;
  } cases[] = {{"brush", ToolboxMode::paint},  {"eraser", ToolboxMode::paint}, {"pencil", ToolboxMode::paint},
               {"picker", ToolboxMode::paint}, {"brush", ToolboxMode::fill},   {"brush", ToolboxMode::gradient}};
  for (const auto& c : cases) {
    recall_tool_selection(app, c.tool);
    app.requests.set_toolbox_mode(c.mode);
    panel.mark();
    // The collapsed editors drawn open as well.
    panel.frames(4, [](App& shown) {
      show_brush_panel(shown);
      show_symmetry_editor(shown);
      show_variation_editor(shown);
      show_pressure_editor(shown);
    });
    EXPECT_TRUE(panel.sent().empty()) << c.tool << ' ' << static_cast<int>(c.mode) << ": "
                                      << (panel.sent().empty() ? "" : panel.sent().front().args.dump());
  }
}

// The paint-mode switch across the panel's width, from the right column's
// default down to narrower than its labels: each label whole, or its
// start ended by an ellipsis (drawn as "?" where the font lacks it); never
// cut through.
TEST(BrushPanel, ThePaintModeSwitchShowsItsLabelsWholeOrElided) {
  const std::vector<std::string> labels = {"Brush Tool", "Flood Fill", "Gradient"};
  for (const float width : {272.0f, 190.0f, 120.0f}) {
    SCOPED_TRACE(width);
    PanelHarness panel{"brush-paint-modes", ImVec2(width, 600)};
    panel.frames(2, [](App& app) { show_paint_mode_switch(app); });
    std::vector<test::DrawnText> row;
    for (const test::DrawnText& text : test::drawn_texts(panel.harness.ui))
      if (text.centre().y < panel.app().settings.ui.control_height) row.push_back(text);
    std::sort(row.begin(), row.end(), [](const auto& a, const auto& b) { return a.min.x < b.min.x; });
    ASSERT_FALSE(row.empty());
    EXPECT_GE(row.front().min.x, 0);
    EXPECT_LE(row.back().max.x, width);
    // Labels close together may read as one text: take them in order.
    std::string shown;
    for (const test::DrawnText& text : row) shown += (shown.empty() ? "" : " ") + text.text;
    std::size_t at = 0;
    for (const std::string& label : labels) {
      while (at < shown.size() && shown[at] == ' ') ++at;
      const std::string rest = shown.substr(at);
      std::size_t taken = 0;
      if (rest.starts_with(label)) {
        taken = label.size();
      } else {
        for (std::size_t kept = label.size(); kept-- > 0 && taken == 0;)
          for (const std::string mark : {"\u2026", "?"})
            if (rest.starts_with(label.substr(0, kept) + mark)) taken = kept + mark.size();
      }
      ASSERT_GT(taken, 0u) << "'" << label << "' is cut in: " << shown;
      at += taken;
    }
    EXPECT_EQ(at, shown.size()) << shown;
    // The default width holds every label whole.
    if (width == 272.0f) {
      EXPECT_EQ(shown, "Brush Tool Flood Fill Gradient");
    }
  }
}

TEST(BrushPanel, NothingIsSentDuringAContact) {
  PanelHarness panel{"brush-panel-contact"};
  App& app = panel.app();
  ASSERT_TRUE(run_desktop_action(app, "canvas.pointer", json::Value{{"phase", "down"}, {"x", 4}, {"y", 4}}));
  ASSERT_TRUE(app.session().contact.active());
  panel.mark();
  EXPECT_FALSE(send_brush_set(app, json::Value{{"flow", 0.5}}));
  EXPECT_FALSE(run_brush_action(app, "brush.variation.soft"));
  apply_pressure_gamma(app, 1.7f);
  app.brush_mirror.radius = 30;
  panel.frames(3, [](App& shown) { show_brush_panel(shown); });
  EXPECT_TRUE(panel.sent().empty());
  EXPECT_EQ(app.brush_mirror.pressure_gamma, 1.0f);

  // Once the contact ends the mirror's change goes out as one brush.set.
  ASSERT_TRUE(run_desktop_action(app, "canvas.pointer", json::Value{{"phase", "up"}, {"x", 4}, {"y", 4}}));
  app.brush_mirror.radius = 30;
  panel.mark();
  push_brush_changes(app);
  const auto sent = panel.sent();
  ASSERT_EQ(count_of(sent, "brush.set"), 1u);
  EXPECT_EQ(sent.back().args, (json::Value{{"radius", 30.0}}));
}

TEST(BrushPanel, TheGammaResetSendsGammaOneAndNoCurve) {
  PanelHarness panel{"brush-panel-gamma"};
  App& app = panel.app();
  ASSERT_TRUE(run_desktop_action(app, "brush.set", json::Value{{"pressure_curve", {12, 45, 87}}}));
  panel.mark();
  apply_pressure_gamma(app, 1.0f);
  const auto sent = panel.sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].action, "brush.set");
  EXPECT_EQ(sent[0].args, (json::Value{{"pressure_gamma", 1.0}, {"pressure_curve", json::Value::array()}}));
  EXPECT_FALSE(app.session().parameters.pressure_curve);
  EXPECT_EQ(app.brush_mirror.pressure_gamma, 1.0f);
}

TEST(BrushPanel, TheTipSwatchShowsTheProvidersDab) {
  PanelHarness panel{"brush-panel-tip"};
  App& app = panel.app();
  const BrushPanelFacts facts = brush_panel_facts(app);
  ASSERT_TRUE(facts.provider);
  ASSERT_TRUE(facts.tip_sources);
  panel.frame([](App& shown) { show_brush_panel(shown); });
  const auto texture = app.environment.windows.textures().find("brush-tip-coverage");
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width, 96u);
  EXPECT_EQ(texture->height, 96u);
  EXPECT_TRUE(app.brush_panel.has_tip_coverage);
}

// The dab in the tip swatch is drawn at full strength while the tip group
// is live, and dimmed with the rest of the group while it is not (Flood
// Fill mode).
TEST(BrushPanel, TheTipSwatchDimsWithItsGroup) {
  PanelHarness panel{"brush-panel-tip-dim"};
  App& app = panel.app();
  const std::uint32_t text = ui::rgb_word(theme_palette(app.settings.ui).text);
  const ImU32 tint = IM_COL32((text >> 16) & 0xFF, (text >> 8) & 0xFF, text & 0xFF, 255);
  for (const ToolboxMode mode : {ToolboxMode::paint, ToolboxMode::fill}) {
    SCOPED_TRACE(static_cast<int>(mode));
    app.requests.set_toolbox_mode(mode);
    panel.frames(2, [](App& shown) { show_brush_panel(shown); });
    const auto texture = app.environment.windows.textures().find("brush-tip-coverage");
    ASSERT_TRUE(texture);
    const auto rect = test::drawn_texture_rect(panel.harness.ui, ui::imgui_texture(texture->id));
    ASSERT_TRUE(rect);
    EXPECT_EQ(test::drawn_colour_within(panel.harness.ui, rect->first, rect->second, tint),
              mode == ToolboxMode::paint);
  }
}

// The pressure editor alone in a 600-point panel: its chips share one row.
struct PressureEditorTest : ::testing::Test {
  PressureEditorTest() {
    draw(1);
    ImGui::SetCurrentContext(panel.harness.ui.context());
    window = ImGui::FindWindowByName("panel");
    items = test::walk_items(panel.harness.ui, panel.body(show), window, 1.0f);
    panel.mark();
  }
  void draw(int count) { panel.frames(count, show); }
  ImVec2 first_point_of(std::string_view label) const {
    const auto found = items.find(test::item_id(window, label, {"pressure-editor"}));
    return found == items.end() ? ImVec2(-1, -1) : found->second;
  }
  // Along the row of `row_label`, the first point over `label`.
  ImVec2 point_in_row(std::string_view row_label, std::string_view label) {
    const ImVec2 row = first_point_of(row_label);
    const ImGuiID wanted = test::item_id(window, label, {"pressure-editor"});
    for (float x = 1; x < 600; x += 2) {
      panel.harness.ui.move_pointer(ImVec2(x, row.y));
      draw(1);
      if (test::hovered_item(panel.harness.ui) == wanted) return ImVec2(x, row.y);
    }
    return ImVec2(-1, -1);
  }
  static void show(App& app) { show_pressure_editor(app); }
  PanelHarness panel{"pressure-editor", ImVec2(600, 700)};
  ImGuiWindow* window = nullptr;
  std::map<ImGuiID, ImVec2> items;
};

TEST_F(PressureEditorTest, CustomAtGammaOneSendsTheQuarterPoints) {
  const ImVec2 custom = point_in_row("Light touch", "Custom");
  ASSERT_GE(custom.x, 0);
  panel.mark();
  panel.harness.ui.click(custom);
  draw(3);
  const auto sent = panel.sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].action, "brush.set");
  EXPECT_EQ(sent[0].args, (json::Value{{"pressure_curve", {25, 50, 75}}}));
}

TEST_F(PressureEditorTest, AClickAtThePlotsCentreGivesGammaOne) {
  App& app = panel.app();
  apply_pressure_gamma(app, 1.7f);
  ASSERT_EQ(app.session().parameters.pressure_gamma, 1.7f);
  // The plot is 2 × 4 + 4 × 26 points high under its top edge, full width,
  // its drawing area 4 points inside: the centre is 56 points down, at x 300.
  const ImVec2 top = first_point_of("pressure-plot");
  ASSERT_GE(top.y, 0);
  panel.mark();
  panel.harness.ui.click(ImVec2(300, top.y + 56));
  draw(3);
  EXPECT_EQ(app.brush_mirror.pressure_gamma, 1.0f);
  EXPECT_EQ(app.session().parameters.pressure_gamma, 1.0f);
  const auto sent = panel.sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().args, (json::Value{{"pressure_gamma", 1.0}}));
}

TEST_F(PressureEditorTest, ThePlotIgnoresClicksWhileALaunchHoldsTheCanvas) {
  App& app = panel.app();
  apply_pressure_gamma(app, 1.7f);
  const ImVec2 top = first_point_of("pressure-plot");
  ASSERT_GE(top.y, 0);
  // A launched action's form holds the canvas until its window closes it.
  open_action_form(app, "selection.expand", json::Value::object());
  ASSERT_TRUE(app.actions.action_form);
  panel.harness.ui.click(ImVec2(300, top.y + 56));
  draw(3);
  EXPECT_EQ(app.brush_mirror.pressure_gamma, 1.7f);
  // Escape closes the form's window.
  ImGui::SetCurrentContext(panel.harness.ui.context());
  show_run_command_window(app, true);
  ASSERT_FALSE(app.actions.dialogs.run_command);
  panel.harness.ui.click(ImVec2(300, top.y + 56));
  draw(3);
  EXPECT_EQ(app.brush_mirror.pressure_gamma, 1.0f);
}

// A finished stroke whose recording the journal has not taken yet is a
// pending operation: the plot takes no click until it is taken.
TEST_F(PressureEditorTest, ThePlotIgnoresClicksWhileAStrokeWaitsForTheJournal) {
  App& app = panel.app();
  apply_pressure_gamma(app, 1.7f);
  const ImVec2 top = first_point_of("pressure-plot");
  ASSERT_GE(top.y, 0);
  app.session().contact.recording.emplace();
  ASSERT_FALSE(app.session().contact.active());
  panel.harness.ui.click(ImVec2(300, top.y + 56));
  draw(3);
  EXPECT_EQ(app.brush_mirror.pressure_gamma, 1.7f);
  EXPECT_EQ(app.session().parameters.pressure_gamma, 1.7f);
  app.session().contact.recording.reset();
  panel.harness.ui.click(ImVec2(300, top.y + 56));
  draw(3);
  EXPECT_EQ(app.session().parameters.pressure_gamma, 1.0f);
}

TEST_F(PressureEditorTest, ADoubleClickInCurveModeGoesBackToLinearGamma) {
  App& app = panel.app();
  ASSERT_TRUE(run_desktop_action(app, "brush.set", json::Value{{"pressure_curve", {12, 45, 87}}}));
  draw(1);
  const ImVec2 top = first_point_of("pressure-plot");
  ASSERT_GE(top.y, 0);
  panel.mark();
  test::HeadlessUi& ui = panel.harness.ui;
  ui.click(ImVec2(100, top.y + 40));
  draw(2);
  ui.click(ImVec2(100, top.y + 40));
  draw(3);
  const auto sent = panel.sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().action, "brush.set");
  EXPECT_EQ(sent.back().args, (json::Value{{"pressure_gamma", 1.0}, {"pressure_curve", json::Value::array()}}));
  EXPECT_FALSE(app.session().parameters.pressure_curve);
}

// A double-click as a hand makes it: the second press is held a few
// frames before its release. The response ends linear in both modes; the
// held press does not go on to set the gamma under the pointer.
TEST_F(PressureEditorTest, ADoubleClickWithAHeldSecondPressEndsLinear) {
  App& app = panel.app();
  const ImVec2 top = first_point_of("pressure-plot");
  ASSERT_GE(top.y, 0);
  test::HeadlessUi& ui = panel.harness.ui;
  const struct {
    const char* mode;
    json::Value args;
  } cases[] = {{"curve", json::Value{{"pressure_curve", {12, 45, 87}}}},
               {"gamma", json::Value{{"pressure_gamma", 2.5}, {"pressure_curve", json::Value::array()}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_TRUE(run_desktop_action(app, "brush.set", c.args));
    sync_brush_mirror(app);
    // Half a second: the clicks of the case before make no double-click with these.
    draw(30);
    // Left of the centre and low: far from the linear response.
    const ImVec2 at(150, top.y + 80);
    ui.click(at);
    draw(2);
    ui.press();
    draw(4);
    ui.release();
    draw(3);
    EXPECT_EQ(app.session().parameters.pressure_gamma, 1.0f);
    EXPECT_EQ(app.brush_mirror.pressure_gamma, 1.0f);
    EXPECT_FALSE(app.session().parameters.pressure_curve);
  }
}

TEST(BrushPanel, NextPatternAtTheLastSeedWrapsToZero) {
  PanelHarness panel{"variation-seed", ImVec2(600, 500)};
  App& app = panel.app();
  json::Value variation{{"size", 0.0}, {"opacity", 0.0}, {"angle", 0.0}, {"scatter", 0.0}, {"color", 0.0},
                        {"seed", 4294967295u}};
  ASSERT_TRUE(run_desktop_action(app, "brush.set", json::Value{{"variation", variation}}));
  auto show = [](App& shown) { show_variation_editor(shown); };
  panel.frame(show);
  ImGui::SetCurrentContext(panel.harness.ui.context());
  const ImGuiWindow* window = ImGui::FindWindowByName("panel");
  // The button ends the seed row at the panel's right edge.
  const auto items = test::walk_items(panel.harness.ui, panel.body(show), window, 1.0f, 596.0f);
  const auto next = items.find(test::item_id(window, "Next Pattern", {"variation-editor"}));
  ASSERT_NE(next, items.end());
  panel.mark();
  panel.harness.ui.click(next->second);
  panel.frames(3, show);
  const auto sent = panel.sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].action, "brush.set");
  EXPECT_EQ(sent[0].args["variation"]["seed"], 0);
  EXPECT_EQ(sent[0].args["variation"].size(), 6u);
  EXPECT_EQ(app.session().parameters.variation.seed, 0u);
}

TEST(BrushPanel, TheAdjustHintNamesOnlyBoundCommands) {
  PanelHarness panel{"adjust-hint"};
  App& app = panel.app();
  const auto bound = commands_with_id(app, "hold.brush_adjust");
  ASSERT_EQ(bound.size(), 1u);
  EXPECT_EQ(bound[0].title, "Adjust Brush With Pen or Left Drag");
  EXPECT_EQ(bound[0].bindings, "Ctrl+Alt");
  const auto row = configuration::builtin_command_index("hold.brush_adjust");
  ASSERT_TRUE(row);
  auto unbound = configuration::rebind_command(app.settings.keybindings, *row, {});
  ASSERT_TRUE(unbound.ok());
  app.settings.keybindings = std::move(*unbound);
  EXPECT_EQ(commands_with_id(app, "hold.brush_adjust")[0].bindings, "");
  EXPECT_TRUE(commands_with_id(app, "hold.brush_adjust_").empty());
}

// The hint as the Size row's hover shows it, with a plugin package beside
// the built-in ones whose action takes the hold's name and is bound: the
// two built-in rows in catalogue order, then the instruction. The plugin's
// row is "plugin.hold.brush_adjust", no id of the two.
TEST(BrushPanel, TheAdjustHintListsTheBuiltInRowsBeforeAnyPluginRow) {
  AppHarness harness("adjust-hint-plugin");
  const std::filesystem::path plugins = harness.folder / "plugins";
  // A first load fills the new folder with the built-in packages.
  ASSERT_TRUE(plugins::load_plugin_registry(plugins, {}).ok());
  std::filesystem::create_directories(plugins / "hold");
  std::ofstream(plugins / "hold" / "manifest.json") << R"({"api_version":1,"id":"hold","name":"Hold",
    "actions":[{"id":"hold.brush_adjust","title":"Adjust Brush From the Hold Plugin",
      "steps":[{"action":"canvas.state","args":{}}],"input_schema":{"type":"object","additionalProperties":false}}]})";
  std::filesystem::create_directories(harness.config);
  std::ofstream(harness.config / "settings.json")
      << R"({"version":1,"keybindings":{"plugin.hold.brush_adjust":"Ctrl+Shift+Y"}})";
  App& app = harness.start({"--plugins", plugins.string()});
  const auto& commands = app.settings.keybindings.plugin_commands;
  const auto plugin_row = std::find_if(commands.begin(), commands.end(),
                                       [](const auto& command) { return command.id == "plugin.hold.brush_adjust"; });
  ASSERT_NE(plugin_row, commands.end()) << app.status_text;
  EXPECT_EQ(configuration::format_command_shortcuts(
                app.settings.keybindings.bindings,
                configuration::kBuiltinCommandCount + static_cast<std::size_t>(plugin_row - commands.begin())),
            "Ctrl+Shift+Y");

  recall_tool_selection(app, "brush");
  const auto body = [&](const ui::FrameInput& input) {
    app.frame.input = &input;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(272, 900));
    ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    show_brush_panel(app);
    ImGui::End();
    app.frame.input = nullptr;
  };
  harness.ui.frames(2, body);
  const auto size = test::find_drawn_text(test::drawn_texts(harness.ui), "Size");
  ASSERT_TRUE(size);
  harness.ui.move_pointer(size->centre());
  harness.ui.frames(3, body);
  // The hint's texts top down (a wrapped text by its first line).
  std::vector<std::string> lines;
  for (const test::DrawnText& text : test::drawn_texts(harness.ui))
    for (const char* start : {"Adjust Brush", "Drag horizontally"})
      if (text.text.starts_with(start) && text.min.y > size->max.y) lines.push_back(text.text);
  EXPECT_EQ(lines, (std::vector<std::string>{"Adjust Brush With Pen or Left Drag", "Adjust Brush With Right Drag",
                                             "Drag horizontally for size and"}))
      << ::testing::PrintToString(lines);
}

TEST(BrushSizeChips, AClickOnTheFirstChipSetsRadiusOneHalf) {
  PanelHarness panel{"brush-size-chips", ImVec2(600, 60)};
  float radius = 6.0f;
  auto draw = [&](int count) { panel.frames(count, [&](App&) { show_brush_size_chips(26, radius); }); };
  draw(1);
  // The chips start at the window's left edge, each at least 32 points wide.
  panel.harness.ui.click(ImVec2(10, 10));
  draw(3);
  EXPECT_EQ(radius, 0.5f);
  EXPECT_TRUE(panel.sent().empty());
}

}  // namespace
}  // namespace tavelu::desktop
