// The toolbox: its entries and their order, the active entry, the button
// metrics, the tooltip's keys, and a click on a real App.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "configuration/command_table.h"
#include "desktop/panels/tools/toolbox_entries.h"
#include "desktop/panels/tools/toolbox_grid.h"
#include "desktop/panels/panel_harness.h"
#include "support/builtin_registry.h"
#include "desktop/frame/look.h"
#include "support/frame_text.h"
#include "support/item_walk.h"
#include "ui/theme/theme_style.h"

namespace tavelu::desktop {
namespace {

std::vector<std::string> ids(const std::vector<ToolboxEntry>& entries) {
  std::vector<std::string> out;
  for (const ToolboxEntry& entry : entries) out.push_back(entry.id);
  return out;
}

std::vector<ToolboxEntry> entries_of(const std::vector<std::string>& names) {
  std::vector<ToolboxEntry> out;
  for (const std::string& name : names) out.push_back({name, name, std::nullopt, 0});
  return out;
}

TEST(ToolboxEntries, TheUsersOrderComesFirstOnceEachThenTheRest) {
  const std::vector<std::string> natural{"move", "fill", "gradient", "selection_rectangle", "brush"};
  const struct {
    std::vector<std::string> order;
    std::vector<std::string> expected;
  } cases[] = {
      {{}, natural},
      {{"gradient", "move"}, {"gradient", "move", "fill", "selection_rectangle", "brush"}},
      {{"move", "move", "nothing"}, {"move", "fill", "gradient", "selection_rectangle", "brush"}},
      {{"brush", "nothing", "fill"}, {"brush", "fill", "move", "gradient", "selection_rectangle"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ids(order_toolbox_entries(entries_of(natural), c.order)), c.expected) << ::testing::PrintToString(c.order);
}

TEST(ToolboxEntries, TheBuiltInModesLeadAndThePluginToolsFollowWithoutPresets) {
  PanelHarness panel("toolbox-entries");
  const std::vector<std::string> listed = ids(collect_toolbox_entries(panel.app().runtime->registry));
  const std::vector<std::string> modes{"move",           "fill",           "gradient",        "selection_rectangle",
                                       "selection_ellipse", "selection_wand", "selection_lasso", "selection_polygon"};
  ASSERT_GE(listed.size(), modes.size() + 5);
  EXPECT_EQ(std::vector<std::string>(listed.begin(), listed.begin() + 8), modes);
  for (const char* tool : {"brush", "eraser", "picker", "hand", "zoom"})
    EXPECT_NE(std::find(listed.begin(), listed.end(), tool), listed.end()) << tool;
  // Brush presets are the brush panel's cards.
  EXPECT_EQ(std::find(listed.begin(), listed.end(), "pencil"), listed.end());
}

TEST(ToolboxEntries, TheCachedListStaysUntilTheOrderChanges) {
  PanelHarness panel("toolbox-cache");
  App& app = panel.app();
  const ToolboxList first = ordered_toolbox_entries(app);
  EXPECT_EQ(ordered_toolbox_entries(app).get(), first.get());
  app.settings.ui.tool_order = {"gradient", "move"};
  const ToolboxList second = ordered_toolbox_entries(app);
  EXPECT_NE(second.get(), first.get());
  EXPECT_EQ((*second)[0].id, "gradient");
  EXPECT_EQ((*second)[1].id, "move");
  EXPECT_EQ((*first)[0].id, "move");  // a held list outlives the cache
}

TEST(ToolboxEntries, TheActiveEntryFollowsTheModeAndThenTheToolsKind) {
  // The painting manifest's tools: pencil a brush preset, erase an eraser
  // preset, brush and picker tools of their own.
  const plugins::IdMap<plugins::ToolDefinition>& tools = test::builtin_registry().registry.tools;
  const struct {
    ToolboxMode mode;
    const char* current;
    const char* id;
    bool active;
  } cases[] = {
      {ToolboxMode::fill, "brush", "fill", true},
      {ToolboxMode::fill, "brush", "brush", false},
      {ToolboxMode::fill, "brush", "gradient", false},
      {ToolboxMode::magic_wand, "brush", "selection_wand", true},
      {ToolboxMode::magic_wand, "brush", "selection_lasso", false},
      {ToolboxMode::move, "brush", "move", true},
      {ToolboxMode::paint, "brush", "move", false},
      {ToolboxMode::paint, "pencil", "brush", true},
      {ToolboxMode::paint, "pencil", "pencil", false},
      {ToolboxMode::paint, "erase", "eraser", true},
      {ToolboxMode::paint, "erase", "erase", false},
      {ToolboxMode::paint, "picker", "picker", true},
      {ToolboxMode::paint, "picker", "brush", false},
      {ToolboxMode::paint, "plugin-tool", "plugin-tool", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(is_active_tool(ActiveToolFacts{c.mode, c.current, &tools}, c.id), c.active)
        << static_cast<int>(c.mode) << " " << c.current << " " << c.id;
}

TEST(ToolboxGrid, CornerRadiusAndGlyphSquare) {
  const struct {
    float given;
    int radius;
  } radii[] = {{300, 255}, {-4, 0}, {0, 0}, {3.4f, 3}, {3.6f, 4}, {255.4f, 255}};
  for (const auto& c : radii) EXPECT_EQ(toolbox_corner_radius(c.given), c.radius) << c.given;

  const struct {
    float button, spacing, icon, side;
  } squares[] = {
      {20, 8, 18, 12},  // pad 4
      {40, 8, 18, 18},  // the icon size caps it
      {20, 2, 18, 16},  // pad at least 2
      {40, 20, 40, 28},  // pad at most 6
      {3, 8, 18, 1},   // never below 1
  };
  for (const auto& c : squares) {
    const GlyphRect rect = toolbox_glyph_square({100, 50}, c.button, c.spacing, c.icon);
    EXPECT_FLOAT_EQ(rect.max.x - rect.min.x, c.side) << c.button << " " << c.spacing;
    EXPECT_FLOAT_EQ(rect.max.y - rect.min.y, c.side);
    EXPECT_FLOAT_EQ((rect.min.x + rect.max.x) / 2, 100 + c.button / 2);
  }
}

TEST(ToolboxGrid, AClickRunsAModeActionForModesAndRecallsEveryOtherTool) {
  const struct {
    const char* id;
    ToolboxClick click;
  } cases[] = {
      {"selection_wand", {"toolbox.mode.selection_wand", std::nullopt}},
      {"move", {"toolbox.mode.move", std::nullopt}},
      {"fill", {"toolbox.mode.fill", std::nullopt}},
      {"gradient", {"toolbox.mode.gradient", std::nullopt}},
      {"brush", {std::nullopt, "brush"}},
      {"Move", {std::nullopt, "Move"}},
      {"plugin-tool", {std::nullopt, "plugin-tool"}},
  };
  for (const auto& c : cases) EXPECT_EQ(toolbox_click(c.id), c.click) << c.id;
}

TEST(ToolboxGrid, AHiddenToolTakesNoCell) {
  const std::vector<ToolboxEntry> entries = entries_of({"move", "fill", "brush", "zoom"});
  std::vector<std::string> shown;
  for (const ToolboxEntry* entry : visible_toolbox_entries(entries, {"fill", "zoo", "zoom "})) shown.push_back(entry->id);
  EXPECT_EQ(shown, (std::vector<std::string>{"move", "brush", "zoom"}));
}

TEST(ToolboxGrid, TheTooltipShowsTheToolsKeysAndTheHoldKeysWhileBound) {
  PanelHarness panel("toolbox-tooltip");
  App& app = panel.app();
  const ToolboxTooltip brush = toolbox_tooltip(app, ToolboxEntry{"brush", "Brush Tool", "painting", 0});
  EXPECT_EQ(brush.keys, "B, Shift+B");
  EXPECT_TRUE(brush.hold_title.empty());
  EXPECT_TRUE(brush.hold_keys.empty());

  const ToolboxTooltip hand = toolbox_tooltip(app, ToolboxEntry{"hand", "Hand", "painting", 0});
  EXPECT_EQ(hand.keys, "H, Shift+H");
  EXPECT_EQ(hand.hold_title, "Temporary Hand (Hold)");
  EXPECT_EQ(hand.hold_keys, "Space");

  const auto table = configuration::command_table();
  for (std::size_t row = 0; row < table.size(); ++row)
    if (table[row].id == "hold.pan") app.settings.keybindings.bindings[row].clear();
  EXPECT_TRUE(toolbox_tooltip(app, ToolboxEntry{"hand", "Hand", "painting", 0}).hold_keys.empty());

  const ToolboxTooltip wand = toolbox_tooltip(app, ToolboxEntry{"selection_wand", "Magic Wand", std::nullopt, 0});
  EXPECT_TRUE(wand.keys.empty());
  EXPECT_TRUE(wand.hold_keys.empty());
}

TEST(ToolboxGrid, ClickingTheWandRunsItsModeActionAndSelectsNoTool) {
  PanelHarness panel("toolbox-click");
  const std::vector<ToolboxEntry> entries = entries_of({"selection_wand"});
  const auto grid = [&](App& app) { show_toolbox_grid(entries, 28, true, app); };
  panel.frame(grid);
  panel.mark();
  panel.harness.ui.click(ImVec2(14, 14));
  panel.frames(3, grid);
  // The session logs the mode action as the step its catalog entry runs.
  const json::Value step{{"id", "painting.mode"}, {"value", "selection_wand"}};
  int mode_steps = 0;
  for (const auto& action : panel.sent()) {
    EXPECT_NE(action.action, "tool.select");
    if (action.action == "ui.dispatch" && action.args == step) ++mode_steps;
  }
  EXPECT_EQ(mode_steps, 1);
}

// Every drawn glyph on a large button, as the frame shows it: no stroke
// reaches past the glyph's square (a sharp turn of the path draws no
// spike), and the polygon's tail back to its first corner is drawn.
TEST(ToolboxGrid, TheDrawnGlyphsStayInTheirSquareAndThePolygonShowsItsTail) {
  PanelHarness panel("toolbox-glyph-ink", ImVec2(80, 80));
  panel.app().settings.ui.icon_size = 48;
  constexpr float button = 64;
  const GlyphRect square = toolbox_glyph_square({0, 0}, button, panel.app().settings.ui.item_spacing, 48);
  // Glyph strokes are light, the button's face is dark.
  const auto inked = [](std::uint32_t rgba) { return ((rgba >> 24) & 0xFF) > 150; };
  for (const char* id : {"selection_rectangle", "selection_ellipse", "selection_lasso", "selection_polygon",
                         "selection_wand", "move"}) {
    SCOPED_TRACE(id);
    const std::vector<ToolboxEntry> entries = entries_of({id});
    // The pointer away from the button, so it is drawn at rest.
    panel.harness.ui.move_pointer(ImVec2(79, 79));
    panel.frames(2, [&](App& app) { show_toolbox_grid(entries, button, true, app); });
    const test::RgbaImage picture = panel.harness.ui.picture();
    // Half the 1.5-point stroke and a pixel of smoothing around the square.
    const float margin = 2;
    int outside = 0;
    for (std::uint32_t y = 0; y < static_cast<std::uint32_t>(button); ++y)
      for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(button); ++x) {
        const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
        const bool near = cx > square.min.x - margin && cx < square.max.x + margin && cy > square.min.y - margin &&
                          cy < square.max.y + margin;
        if (!near && inked(picture.pixel(x, y))) ++outside;
      }
    EXPECT_EQ(outside, 0);
    if (std::string_view(id) == "selection_polygon") {
      // Nine tenths of the way down the tail, from (0, 0) to (0.4, 1).
      const float side = square.max.x - square.min.x;
      const auto x = static_cast<std::uint32_t>(square.min.x + 0.36f * side);
      const auto y = static_cast<std::uint32_t>(square.min.y + 0.9f * side);
      bool tail = false;
      for (std::uint32_t dx = 0; dx < 3; ++dx) tail = tail || inked(picture.pixel(x - 1 + dx, y));
      EXPECT_TRUE(tail);
    }
  }
}

// The Tools tab in the panel's window, walked by the pointer along its
// middle: where each button takes the pointer, first to last point.
std::map<ImGuiID, std::pair<float, float>> button_spans(PanelHarness& panel) {
  const auto tools = [](App& app) { show_tools_tab(app); };
  std::map<ImGuiID, std::pair<float, float>> seen;
  // From 1: at the window's very edge the pointer hovers nothing, so a
  // button there counts from 0.
  for (float x = 1; x < panel.size.x; x += 1) {
    panel.harness.ui.move_pointer(ImVec2(x, panel.size.y / 2));
    panel.frame(tools);
    const ImGuiID id = test::hovered_item(panel.harness.ui);
    if (id == 0) continue;
    auto [entry, fresh] = seen.emplace(id, std::pair{x == 1 ? 0.0f : x, x});
    if (!fresh) entry->second.second = x;
  }
  return seen;
}

TEST(ToolboxGrid, ACrowdedStripShowsWholeButtonsOnly) {
  // 28-point buttons 4 apart: a 250-point strip holds seven whole ones.
  EXPECT_FLOAT_EQ(whole_button_extent(250, 28, 4, 12), 220);
  EXPECT_FLOAT_EQ(whole_button_extent(252, 28, 4, 12), 252);  // eight exactly
  EXPECT_FLOAT_EQ(whole_button_extent(400, 28, 4, 12), 400);  // all fit: the whole space
  EXPECT_FLOAT_EQ(whole_button_extent(40, 28, 4, 12), 28);
  EXPECT_FLOAT_EQ(whole_button_extent(20, 28, 4, 12), 20);    // not even one

  // Through the pointer: every button the strip shows takes it over its
  // whole width, before and after the strip is scrolled by the wheel.
  PanelHarness panel("toolbox-whole-buttons", ImVec2(250, 44));
  const auto tools = [](App& app) { show_tools_tab(app); };
  const auto spans = [&] { return button_spans(panel); };
  panel.frames(2, tools);
  ASSERT_GT(visible_toolbox_entries(*ordered_toolbox_entries(panel.app()), {}).size(), 7u);
  const auto first = spans();
  EXPECT_EQ(first.size(), 7u);
  for (const auto& [id, span] : first) EXPECT_FLOAT_EQ(span.second - span.first + 1, 28) << span.first;

  panel.harness.ui.move_pointer(ImVec2(100, 22));
  panel.harness.ui.wheel(-1, 0);
  panel.frames(4, tools);
  const auto scrolled = spans();
  EXPECT_EQ(scrolled.size(), 7u);
  for (const auto& [id, span] : scrolled) EXPECT_FLOAT_EQ(span.second - span.first + 1, 28) << span.first;
  EXPECT_NE(scrolled, first);
}

TEST(ToolboxGrid, AStripThatCannotShowEveryToolKeepsRoomPastItsEndsForTheMarks) {
  struct Case {
    float available;
    ToolboxStripSpan span;
  };
  // 28-point buttons 4 apart, twelve of them: 380 points show all.
  const Case cases[] = {
      {380, {0, 380}},
      {400, {0, 400}},
      {379, {8, 348}},  // eleven whole ones in 363, 8 in from the start
      {160, {8, 124}},  // four in 144
      {156, {8, 124}},
      {60, {8, 28}},    // one in 44
      {40, {0, 28}},    // too short for the marks' room: from the start
  };
  for (const Case& c : cases) EXPECT_EQ(toolbox_strip_span(c.available, 28, 4, 12), c.span) << c.available;
}

// Through the pointer, in a tab too short for every tool: the round mark
// of the tools out of sight lies past the buttons, before and after the
// wheel turns the strip.
TEST(ToolboxGrid, TheMarksOfHiddenToolsLieOffEveryButton) {
  PanelHarness panel("toolbox-marks", ImVec2(160, 44));
  const auto tools = [](App& app) { show_tools_tab(app); };
  const ImU32 mark = ui::packed(theme_palette(panel.app().settings.ui).raised);
  const auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    const std::map<ImGuiID, std::pair<float, float>> spans = button_spans(panel);
    // Away from every button, so none is drawn hovered.
    panel.harness.ui.move_pointer(ImVec2(80, 43));
    panel.frames(2, tools);
    EXPECT_EQ(spans.size(), 4u);
    EXPECT_TRUE(test::drawn_colour_within(panel.harness.ui, ImVec2(0, 0), ImVec2(160, 44), mark));
    for (const auto& [id, span] : spans)
      EXPECT_FALSE(test::drawn_colour_within(panel.harness.ui, ImVec2(span.first, 0), ImVec2(span.second, 44), mark))
          << "a mark over the button at " << span.first;
  };
  panel.frames(2, tools);
  check("at the start");
  panel.harness.ui.move_pointer(ImVec2(60, 22));
  panel.harness.ui.wheel(0, -1);
  panel.frames(4, tools);
  check("turned by one");
}

}  // namespace
}  // namespace tavelu::desktop
