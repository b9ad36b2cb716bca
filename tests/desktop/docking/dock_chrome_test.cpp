// The docking chrome's pure rules: the panel-group bar's geometry and its
// float request, a tab dragged out of the strip, the dock style from the
// appearance, the tab body styles and the body layouts, the menus' panel
// lists, the group's tabs and the strip's titles, and the layout's shape as
// the dock widget sees it.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "desktop/docking/default_layout.h"
#include "desktop/docking/dock_hosts.h"
#include "desktop/docking/dock_style.h"
#include "desktop/docking/docking_menus.h"
#include "desktop/docking/group_tab_strip.h"
#include "desktop/docking/panel_group_bar.h"
#include "desktop/docking/tab_viewer.h"
#include "desktop/docking/window_commands.h"
#include "dock_fixtures.h"
#include "dock_scene.h"

namespace tavelu::desktop {
namespace {

using namespace testing;
using ui::dock::Rgba;

// The round figures from which the bar, float and drag-out tests work out their expected numbers.
// The tab height of 30 is the bar's height, and the two gaps of 6 around the tabs are the 12 taken
// from the bar's width, so a change here moves those results.
configuration::Appearance bar_appearance() {
  configuration::Appearance appearance;
  appearance.tab_height = 30;
  appearance.control_height = 26;
  appearance.item_spacing = 6;
  appearance.panel_padding = 8;
  appearance.outer_padding = 6;
  return appearance;
}

// The body area of a bar `width` wide from x 100, its top edge at y 62.
DockRect body_for(float width, float padding = 8) {
  // The padding is taken off the left, right and top, and the top starts from 92 because the
  // 30-point bar lies above it, from 62. The bottom is 400 whatever the padding, so with the usual
  // 8 the whole panel has to reach 408. A width of 60 gives a body from x 108 to 152.
  return DockRect{{100 + padding, 92 + padding}, {100 + width - padding, 400}};
}

float width_of(const DockRect& rect) { return rect.max.x - rect.min.x; }

TEST(GroupBarGeometry, SideButtonsAndTabsByBarWidth) {
  struct Case {
    float width;
    float side;
    float tabs;
  };
  // side = min(max(min(30, 26), 18), max(W − 12, 4) × 0.25); tabs = W − 3 side − 12.
  const Case cases[] = {{400, 26, 310}, {60, 12, 12}, {16, 1, 1}};
  // At 60 the quarter share, (60 − 12) × 0.25 = 12, is under 26, so the buttons shrink and the
  // tabs keep 60 − 36 − 12 = 12. At 16 the share comes from the lower bound of 4, which gives
  // buttons of 1 and leaves the tabs 16 − 3 − 12 = 1.
  for (const Case& c : cases) {
    const auto chrome = group_bar_geometry(body_for(c.width), tab(PanelKind::layers), bar_appearance());
    // Stops the test here, since the checks that follow read through the optional.
    ASSERT_TRUE(chrome.has_value()) << c.width;
    EXPECT_EQ(chrome->bar, (DockRect{{100, 62}, {100 + c.width, 92}})) << c.width;
    EXPECT_FLOAT_EQ(width_of(chrome->grip), c.side) << c.width;
    EXPECT_FLOAT_EQ(width_of(chrome->maximize), c.side) << c.width;
    EXPECT_FLOAT_EQ(width_of(chrome->close), c.side) << c.width;
    EXPECT_FLOAT_EQ(width_of(chrome->tabs), c.tabs) << c.width;
    // One gap of 6 follows the grip and another ends the tabs, while maximize and close touch and
    // close ends at the bar's right edge.
    EXPECT_FLOAT_EQ(chrome->tabs.min.x, 100 + c.side + 6) << c.width;
    EXPECT_FLOAT_EQ(chrome->close.max.x, 100 + c.width) << c.width;
    EXPECT_FLOAT_EQ(chrome->maximize.max.x, chrome->close.min.x) << c.width;
    EXPECT_EQ(chrome->panel, (DockRect{{100, 62}, {100 + c.width, 408}})) << c.width;
  }
  // 15 points leave the tabs nothing: no bar.
  EXPECT_FALSE(group_bar_geometry(body_for(15), tab(PanelKind::layers), bar_appearance()).has_value());
  // A body with a coordinate that is not a number gives no bar at all, rather than rectangles that
  // carry the NaN on.
  EXPECT_FALSE(group_bar_geometry(DockRect{{std::nanf(""), 100}, {500, 400}}, tab(PanelKind::layers),
                                  bar_appearance())
                   .has_value());
  // The lower bound of 18 when the heights are small.
  configuration::Appearance low = bar_appearance();
  // min(10, 12) = 10 is raised to 18. The quarter share of a 400-point bar is 97, so it plays no
  // part here.
  low.tab_height = 10;
  low.control_height = 12;
  EXPECT_FLOAT_EQ(width_of(group_bar_geometry(body_for(400), tab(PanelKind::layers), low)->grip), 18);
  // The canvas body has no margin: the bar spans it exactly.
  const DockRect canvas_body{{100, 92}, {500, 400}};
  // Adding the 8 points of the other panels would stretch this bar from 92 to 508 and put the
  // panel's bottom at 408.
  const auto canvas = group_bar_geometry(canvas_body, tab(PanelKind::canvas), bar_appearance());
  ASSERT_TRUE(canvas.has_value());
  EXPECT_EQ(canvas->bar, (DockRect{{100, 62}, {500, 92}}));
  EXPECT_EQ(canvas->panel, (DockRect{{100, 62}, {500, 400}}));
}

// The new window's corner is the window's origin plus the pointer, less half the grip and a margin
// of 6. That puts x at 100 + 13 − 13 − 6 = 94 and y at 50 + 10 − 15 − 6 = 39, so the grip stays
// centred under the pointer.
TEST(GroupBarRequests, TheGripFloatsTheGroupUnderThePointer) {
  GroupChrome chrome;
  chrome.grip = {{0, 0}, {26, 30}};
  struct Case {
    const char* name;
    DockRect panel;
    std::optional<DockPoint> origin;
    json::Value args;
  };
  // The size is the panel's plus 6 on each side, and at least 200 × 160: 150 + 12 = 162 and 100 +
  // 12 = 112 are both raised, while 400 × 300 becomes 412 × 312. Without an origin the pointer's
  // own coordinates are the base, so the position can be negative.
  const Case cases[] = {
      {"panel 150 × 100 in a window at (100, 50)", {{0, 0}, {150, 100}}, DockPoint{100, 50},
       {{"panel", "layers"}, {"operation", "float"}, {"scope", "tabs"}, {"drag", true}, {"x", 94.0}, {"y", 39.0},
        {"width", 200.0}, {"height", 160.0}}},
      {"panel 400 × 300 without a known frame", {{0, 0}, {400, 300}}, std::nullopt,
       {{"panel", "layers"}, {"operation", "float"}, {"scope", "tabs"}, {"drag", true}, {"x", -6.0}, {"y", -11.0},
        {"width", 412.0}, {"height", 312.0}}},
  };
  for (const Case& c : cases) {
    chrome.panel = c.panel;
    const WindowCommand command = grip_float_command("layers", ImVec2(13, 10), c.origin, chrome, bar_appearance());
    // Compares the whole object, so a key too many fails as surely as a wrong value.
    EXPECT_EQ(window_command_arguments(command), c.args) << c.name;
  }
}

// The offset from the pointer is the same as for the grip, 13 + 6 across and 15 + 6 down: 200 + 50
// − 19 = 231 and 100 + 8 − 21 = 87. Unlike the group's request, this one carries no scope, width
// or height.
TEST(GroupTabStripRequests, ADraggedOutTabFloatsAloneAtThePointer) {
  const WindowCommand command = drag_out_command("color", ImVec2(50, 8), DockPoint{200, 100}, bar_appearance());
  EXPECT_EQ(window_command_action(command),
            (Action{"window.command",
                    {{"panel", "color"}, {"operation", "float"}, {"drag", true}, {"x", 231.0}, {"y", 87.0}},
                    std::nullopt}));
  // A pointer coordinate that is not a number reads back as null, while the other is still worked
  // out: with no origin, 8 − 21 = −13.
  const WindowCommand lost = drag_out_command("color", ImVec2(std::nanf(""), 8), std::nullopt, bar_appearance());
  EXPECT_EQ(window_command_arguments(lost)["x"], nullptr);
  EXPECT_EQ(window_command_arguments(lost)["y"], -13.0);

  const DockRect bar{{0, 0}, {100, 30}};
  struct Case {
    ImVec2 pointer;
    bool outside;
  };
  // The bar is widened by 8 points on each side and its edge still counts as inside. The corner
  // point (−8, 38) is inside too, so the test is against a larger rectangle and not a distance of
  // 8. A NaN in either coordinate counts as outside.
  const Case cases[] = {{{108, 15}, false}, {{108.5f, 15}, true}, {{50, -8}, false},    {{50, -8.5f}, true},
                        {{-8, 38}, false},  {{std::nanf(""), 15}, true}, {{50, std::nanf("")}, true}};
  for (const Case& c : cases)
    EXPECT_EQ(outside_drag_bounds(bar, c.pointer), c.outside) << c.pointer.x << ", " << c.pointer.y;
}

// The padding is what the text widths and gaps leave, shared over both sides of each tab, and kept
// between 5 and the full 10. Three tabs of 100 in total need 100 + 2 + 60 = 162 for full padding;
// at 110 the share would be 8 / 6, so 5 is kept and the strip overflows. With no tabs there is
// nothing to share among, and the given padding comes back.
TEST(GroupTabStrip, ACrowdedStripGivesUpPaddingBeforeItScrolls) {
  struct Case {
    const char* name;
    std::vector<float> widths;
    float available;
    float padding;
  };
  // Padding 10, 1 point between tabs.
  const Case cases[] = {
      {"room to spare", {40, 30, 30}, 300, 10},
      {"exactly", {40, 30, 30}, 162, 10},
      {"a little short", {40, 30, 30}, 150, 8},           // (150 - 100 - 2) / 6
      {"at the least", {40, 30, 30}, 132, 5},             // (132 - 102) / 6
      {"too short even then", {40, 30, 30}, 110, 5},
      {"no tabs", {}, 10, 10},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(fitted_tab_padding(c.widths, c.available, 10, 1), c.padding) << c.name;
  // A padding already below the least is kept.
  EXPECT_FLOAT_EQ(fitted_tab_padding(std::vector<float>{100}, 50, 3, 1), 3);
}

TEST(GroupTabStrip, TheActiveTabScrollsIntoViewWholeFromATabsStart) {
  // Tabs 52, 45, 45 and 73 points wide, 1 apart; 107 points in view.
  const std::vector<float> lefts{0, 53, 99, 145};
  // Each right edge is the left plus the tab's width, and the next left is 1 further on: 53 + 45 =
  // 98, then 99. The last edge, 218, is the contents' length, so the furthest scroll is 218 − 107
  // = 111.
  const std::vector<float> rights{52, 98, 144, 218};
  struct Case {
    const char* name;
    std::size_t active;
    float scroll;
    float expected;
  };
  // Tab 2 ends at 144 and needs a scroll of at least 144 − 107 = 37; the first tab start from
  // there on is 53, so no tab is cut at the left. Tab 3 needs 111, and the next start, 145, would
  // run past the contents, so the end wins. A tab cut at the left goes back to its own start.
  const Case cases[] = {
      {"in view", 1, 0, 0},
      {"cut at the right: the next tab start that leaves it whole", 2, 0, 53},
      {"the last: the contents' end", 3, 0, 111},
      {"cut at the left: its own start", 0, 111, 0},
      {"partly at the left", 1, 60, 53},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(strip_scroll_showing(lefts, rights, c.active, c.scroll, 107), c.expected) << c.name;
  // Wider than the view: its start, within the contents.
  EXPECT_FLOAT_EQ(strip_scroll_showing(std::vector<float>{0, 20}, std::vector<float>{19, 200}, 1, 0, 100), 20);
  // The same tab in a view of no width: the scroll is 0, not the tab's start at 20.
  EXPECT_FLOAT_EQ(strip_scroll_showing(std::vector<float>{0, 20}, std::vector<float>{19, 200}, 1, 0, 0), 0);
}

// An optional part that is not given leaves its key out altogether; it is not sent as null.
TEST(WindowCommands, ArgumentsCarryOnlyTheKeysTheCommandNeeds) {
  EXPECT_EQ(window_command_arguments(window_command("layers", "dock_left")),
            (json::Value{{"panel", "layers"}, {"operation", "dock_left"}}));
  EXPECT_EQ(window_command_arguments(window_command("layers", "tab", std::nullopt, "color", 2)),
            (json::Value{{"panel", "layers"}, {"operation", "tab"}, {"target", "color"}, {"index", 2}}));
  // The comparison above goes by value and accepts the signed literal 2, so the number's type
  // needs a check of its own.
  EXPECT_TRUE(window_command_arguments(window_command("layers", "tab", std::nullopt, "color", 2))["index"]
                  .is_number_unsigned());
}


TEST(DockStyle, FromTheAppearanceAndTheTheme) {
  const configuration::Appearance appearance;  // padding 8, tab 30, control 26, outer 6, corners 8
  const DockColours colours = graphite();
  const ui::dock::DockStyle style = build_dock_style(colours, appearance);
  EXPECT_EQ(style.padding, ui::dock::Margin{});
  EXPECT_EQ(style.tab_bar_height, 30);
  EXPECT_EQ(style.tab_bar_background, colours.header);
  // The corners are the corner radius plus 2, 8 + 2 = 10. The bar rounds only its top pair and the
  // body, below, only its bottom pair, so the edge where they meet stays straight.
  EXPECT_EQ(style.tab_bar_radii, (ui::dock::CornerRadii{10, 10, 0, 0}));
  EXPECT_EQ(style.tab_bar_line.a, 0);
  // In all four states the tab paints no background or outline of its own, so only the text colour
  // can tell them apart here.
  for (const auto* state : {&style.tab_active, &style.tab_inactive, &style.tab_hovered, &style.tab_focused}) {
    EXPECT_EQ(state->background.a, 0);
    EXPECT_EQ(state->outline.a, 0);
    EXPECT_EQ(state->rounding, 0);
  }
  EXPECT_EQ(style.tab_active.text, colours.text);
  EXPECT_EQ(style.tab_focused.text, colours.accent_text);
  EXPECT_EQ(style.tab_body.inner_margin, (ui::dock::Margin{8, 8, 8, 8}));
  EXPECT_EQ(style.tab_body.outline.a, 0);
  EXPECT_EQ(style.tab_body.radii, (ui::dock::CornerRadii{0, 0, 10, 10}));
  EXPECT_EQ(style.tab_body.background, colours.panel);
  EXPECT_EQ(style.separator_width, 6);
  EXPECT_EQ(style.separator_grab_margin, 4);
  EXPECT_EQ(style.separator_drag_limit, 80);  // 2 × 8 + 30 + 26 + 8
  EXPECT_EQ(style.separator_idle, colours.window);
  // 0.88 × (24, 23, 29, 255) + 0.12 × (184, 162, 228, 255); 0.8 and 0.2.
  EXPECT_EQ(style.separator_hovered, (Rgba{43, 40, 53, 255}));
  EXPECT_EQ(style.separator_dragged, (Rgba{56, 51, 69, 255}));

  DockColours translucent = colours;
  // One step below opaque is enough to clear the bar's background, so the test for opaque is
  // exact.
  translucent.window.a = 254;
  EXPECT_EQ(build_dock_style(translucent, appearance).tab_bar_background.a, 0);

  struct Bound {
    float panel_padding;
    float corner_radius;
    float margin;
    float radius;
  };
  // Margins are held to −128..127 and radii to 0..255, with fractions cut off and NaN turned into
  // 0. The radius gets its 2 before the limits apply: −5 + 2 = −3 gives 0, and 8.7 gives 10.
  const Bound bounds[] = {{200, 300, 127, 255}, {-300, -5, -128, 0}, {7.9f, 8.7f, 7, 10}, {std::nanf(""), std::nanf(""), 0, 0}};
  for (const Bound& b : bounds) {
    configuration::Appearance changed = appearance;
    changed.panel_padding = b.panel_padding;
    changed.corner_radius = b.corner_radius;
    EXPECT_EQ(body_inner_margin(changed), b.margin) << b.panel_padding;
    EXPECT_EQ(chrome_corner_radius(changed), b.radius) << b.corner_radius;
  }
}

// The canvas loses its margin in either case, but keeps its background only when that is fully
// opaque; at alpha 254 it becomes wholly clear.
TEST(TabBodies, CanvasStyleLayoutsAndThePrelude) {
  ui::dock::TabBodyStyle base;
  base.inner_margin = {8, 8, 8, 8};
  base.background = Rgba{36, 34, 43, 255};
  const ui::dock::TabBodyStyle opaque = tab_body_style(tab(PanelKind::canvas), base);
  EXPECT_EQ(opaque.inner_margin, ui::dock::Margin{});
  EXPECT_EQ(opaque.background, base.background);
  base.background.a = 254;
  const ui::dock::TabBodyStyle see_through = tab_body_style(tab(PanelKind::canvas), base);
  EXPECT_EQ(see_through.inner_margin, ui::dock::Margin{});
  EXPECT_EQ(see_through.background, (Rgba{0, 0, 0, 0}));
  // The base still has alpha 254 here, so this also shows that a translucent background passes
  // through untouched for a panel other than the canvas.
  EXPECT_EQ(tab_body_style(tab(PanelKind::layers), base), base);

  struct Layout {
    PanelKind kind;
    PanelBodyLayout layout;
  };
  const Layout layouts[] = {
      {PanelKind::canvas, {}},
      {PanelKind::tools, {}},
      {PanelKind::tool_options, {}},
      {PanelKind::color, {.prelude = true, .scrolls = true}},
      {PanelKind::brush, {.prelude = true, .scrolls = true}},
      {PanelKind::navigator, {.prelude = true}},
      {PanelKind::layers, {.prelude = true, .scrolls = true}},
      {PanelKind::nodes, {.heading = true}},
      {PanelKind::workflow, {}},
      {PanelKind::plugin, {.prelude = true, .scrolls = true}},
  };
  // The kind is printed as its number, which tells a failing row apart.
  for (const Layout& l : layouts) EXPECT_EQ(panel_body_layout(l.kind), l.layout) << static_cast<int>(l.kind);

  struct Prelude {
    float available;
    float width;
    float slider;
  };
  // The width is at least 176 and the slider takes 0.35 of it, up to 120: 200 gives 70, 400 would
  // give 140 and is held to 120, and 150 is first raised to 176, giving 61.6.
  const Prelude preludes[] = {{200, 200, 70}, {400, 400, 120}, {150, 176, 61.6f}, {176, 176, 61.6f}};
  for (const Prelude& p : preludes) {
    const PreludeWidths widths = panel_prelude_widths(p.available);
    EXPECT_FLOAT_EQ(widths.width, p.width) << p.available;
    EXPECT_FLOAT_EQ(widths.slider_width, p.slider) << p.available;
  }
}

PanelTable titled_panels() {
  PanelTable panels;
  // The titles sort the opposite way to the ids, and the entries are added in neither order, so a
  // list sorted by title or by insertion cannot pass for one in id order.
  const std::pair<const char*, const char*> titled[] = {{"layers", "Alpha"}, {"brush", "Zeta"}, {"color", "Mu"}};
  for (const auto& [id, title] : titled) {
    plugins::PanelDefinition definition = panel(id, std::string(id));
    definition.title = title;
    panels.emplace(id, definition);
  }
  return panels;
}

std::vector<std::string> ids_of(const std::vector<plugins::PanelDefinition>& definitions) {
  std::vector<std::string> ids;
  for (const auto& definition : definitions) ids.push_back(definition.id);
  return ids;
}

TEST(DockingMenus, PanelsInIdOrderLessTheMenuPanelAndItsGroup) {
  const PanelTable panels = titled_panels();
  std::vector<std::string> as_tabs;
  // These targets come as pointers, so the ids are copied out for the comparison, whereas
  // merge_targets gives whole definitions for ids_of to read.
  for (const auto* definition : group_as_tabs_targets(panels, "color")) as_tabs.push_back(definition->id);
  EXPECT_EQ(as_tabs, (std::vector<std::string>{"brush", "layers"}));

  struct Case {
    const char* name;
    json::Value group;
    std::vector<std::string> targets;
  };
  // The menu's own panel, color, is left out in every row. Beyond that, only strings inside an
  // array take panels away; a group of another type, or members that are not strings, count as no
  // group at all.
  const Case cases[] = {
      {"no group", nullptr, {"brush", "layers"}},
      {"the whole registry", json::Value::array({"brush", "color", "layers"}), {}},
      {"one member", json::Value::array({"layers"}), {"brush"}},
      {"an empty group", json::Value::array(), {"brush", "layers"}},
      {"a string", "layers", {"brush", "layers"}},
      {"a number", 3, {"brush", "layers"}},
      {"an object", json::Value{{"layers", true}}, {"brush", "layers"}},
      {"members that are not strings", json::Value::array({1, json::Value::object()}), {"brush", "layers"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ids_of(merge_targets(panels, "color", c.group)), c.targets) << c.name;

  // One step at a time, the cursor past each accepted panel.
  auto cursor = panels.begin();
  // The cursor starts at brush itself, which is skipped, and is left past color, so the second
  // call finds layers. The third reaches the end and gives nothing, which is how a caller knows to
  // stop.
  EXPECT_EQ(next_merge_target(panels, cursor, "brush", nullptr)->id, "color");
  EXPECT_EQ(next_merge_target(panels, cursor, "brush", nullptr)->id, "layers");
  EXPECT_FALSE(next_merge_target(panels, cursor, "brush", nullptr).has_value());

  PanelTable alone;
  alone.emplace("layers", panel("layers", "layers"));
  EXPECT_TRUE(group_as_tabs_targets(alone, "layers").empty());
  EXPECT_TRUE(merge_targets(alone, "layers", nullptr).empty());
  EXPECT_EQ(panel_commands().size(), 5u);
  EXPECT_EQ(group_action_commands().size(), 6u);
}

// The list opens with a number and an entry whose id is not a string; both have to be passed over
// without ending the search.
TEST(WindowsActual, TheEntryOfAPanelItsGroupAndItsTabs) {
  const json::Value actual = json::Value::array(
      {5, json::Value{{"id", 7}}, json::Value{{"id", "color"}, {"group", {"color", "layers"}}},
       json::Value{{"id", "layers"}, {"tabs", {"layers", "gone", 5, "color"}}},
       json::Value{{"id", "layers"}, {"group", "second entries are not read"}}});
  EXPECT_EQ(panel_group_value(&actual, "color"), (json::Value{"color", "layers"}));
  // The first layers entry has no group, and the search ends there: the group in the second one
  // must not be picked up.
  EXPECT_EQ(panel_group_value(&actual, "layers"), nullptr);
  EXPECT_EQ(panel_group_value(&actual, "brush"), nullptr);
  EXPECT_EQ(panel_group_value(nullptr, "color"), nullptr);
  const json::Value not_a_list{{"id", "color"}};
  EXPECT_EQ(panel_group_value(&not_a_list, "color"), nullptr);

  const PanelTable panels = builtin_panels();
  // The order of the entry's tabs is kept, while the name missing from the panel table and the
  // number are dropped, which leaves layers and color.
  EXPECT_EQ(group_tab_list(panels, &actual, tab(PanelKind::layers)),
            (std::vector<PanelTab>{tab(PanelKind::layers), tab(PanelKind::color)}));
  EXPECT_EQ(group_tab_list(panels, nullptr, tab(PanelKind::layers)), (std::vector<PanelTab>{tab(PanelKind::layers)}));
  // Without a usable entry the group is the tab alone, even for a plugin tab that no panel in the
  // table matches.
  EXPECT_EQ(group_tab_list(panels, &actual, tab(PanelKind::brush)), (std::vector<PanelTab>{tab(PanelKind::brush)}));
  EXPECT_EQ(group_tab_list(panels, &actual, plugin("gone")), (std::vector<PanelTab>{plugin("gone")}));
}

TEST(GroupTabTitles, DocumentNamesPanelTitlesAndFallbacks) {
  plugins::PluginRegistry registry;
  registry.panels = builtin_panels();
  registry.panels.at("color").title = "Colour Wheel";
  // Removes the node editor's panel, so that its tab has to fall back on a title that does not
  // come from the registry.
  registry.panels.erase("compositing.nodes");
  add_plugin_panel(registry.panels, "acme.palette");
  registry.panels.at("acme.palette").title = "Palette";
  struct Case {
    const char* name;
    PanelTab tab;
    const char* path;  // none: never saved
    bool unsaved;
    std::string title;
  };
  // Only the canvas tab takes its title from the document. An empty file name, as after the final
  // slash of a folder path, counts as untitled, and a byte that is not valid UTF-8 is replaced so
  // the title can still be drawn. The mark for unsaved edits goes in front with two spaces.
  const Case cases[] = {
      {"never saved, with edits", tab(PanelKind::canvas), nullptr, true, "\u25CF  Untitled"},
      {"saved", tab(PanelKind::canvas), "/art/sky.tvl", false, "sky.tvl"},
      {"a folder path", tab(PanelKind::canvas), "/art/", false, "Untitled"},
      {"a name that is not UTF-8", tab(PanelKind::canvas), "/art/sky\xFF.tvl", true, "\u25CF  sky\uFFFD.tvl"},
      {"a built-in panel's own title", tab(PanelKind::color), nullptr, false, "Colour Wheel"},
      {"a built-in kind without a panel", tab(PanelKind::nodes), nullptr, false, "Node Editor"},
      {"a plugin panel", plugin("acme.palette"), nullptr, false, "Palette"},
      {"a plugin panel that is not loaded", plugin("acme.gone"), nullptr, false, "Plugin Not Loaded"},
  };
  for (const Case& c : cases) {
    DocumentTitleFacts document;
    if (c.path != nullptr) document.path = std::filesystem::path(c.path);
    document.unsaved = c.unsaved;
    EXPECT_EQ(group_tab_title(c.tab, registry, document), c.title) << c.name;
  }
}

// The shape and the tree share their node indexes, so a change to shape[6] comes back to
// tree.nodes[6]. The fraction, active tab and both rectangles are written back, with the widget's
// body becoming the leaf's viewport.
TEST(DockShape, TheDefaultLayoutAsTheWidgetSeesItAndBack) {
  const configuration::Appearance appearance;
  DockLayout layout = build_default_dock_layout(appearance, 1294);
  DockTree& tree = std::get<MainSurface>(layout.surfaces[0]).tree;
  ui::dock::Tree shape = dock_shape_of(tree);
  ASSERT_EQ(shape.size(), 9u);
  EXPECT_EQ(shape[0].kind, ui::dock::NodeKind::split);
  EXPECT_EQ(shape[0].axis, ui::dock::SplitAxis::horizontal);
  EXPECT_EQ(shape[1].axis, ui::dock::SplitAxis::vertical);
  EXPECT_EQ(shape[6].kind, ui::dock::NodeKind::leaf);
  EXPECT_EQ(shape[6].tab_count, 3u);
  shape[6].active = 2;
  shape[0].fraction = 0.5f;
  shape[6].rect = ui::dock::Rect{ImVec2(1, 2), ImVec2(3, 4)};
  shape[6].body = ui::dock::Rect{ImVec2(1, 3), ImVec2(3, 4)};
  apply_dock_shape(tree, shape);
  EXPECT_EQ(split_of(tree.nodes[0])->fraction, 0.5f);
  EXPECT_EQ(leaf_of(tree.nodes[6])->active, 2u);
  EXPECT_EQ(leaf_of(tree.nodes[6])->rect, (DockRect{{1, 2}, {3, 4}}));
  EXPECT_EQ(leaf_of(tree.nodes[6])->viewport, (DockRect{{1, 3}, {3, 4}}));

  // Ejecting the brush tab: a floating surface of its own over the leaf.
  const std::size_t surface = eject_tab(layout, TabLocation{0, 6, 1}, DockRect{{900, 300}, {1200, 800}},
                                        DockPoint{100, 50}, appearance);
  EXPECT_EQ(surface, 1u);
  // Read afresh from the layout: the eject added a surface, which can move the stored ones and
  // leave the earlier tree reference dangling.
  const DockTree& after = std::get<MainSurface>(layout.surfaces[0]).tree;
  EXPECT_EQ(leaf_of(after.nodes[6])->tabs, (std::vector<PanelTab>{tab(PanelKind::layers), tab(PanelKind::color)}));
  const auto& window = std::get<WindowSurface>(layout.surfaces[1]);
  EXPECT_EQ(surface_tabs(window.tree), (std::vector<PanelTab>{tab(PanelKind::brush)}));
  // The leaf's corner plus the window's origin, then 24 points in and down: 900 + 100 + 24 = 1024
  // and 300 + 50 + 24 = 374. The size is the leaf's 300 × 500 with 6 added on each side.
  EXPECT_EQ(window.window.next_position, (DockPoint{1024, 374}));
  EXPECT_EQ(window.window.next_size, (DockPoint{312, 512}));
}

}  // namespace
}  // namespace tavelu::desktop
