// The dock area as the frame body draws it, in headless frames: the default
// workspace's groups, the gestures of the group tab strip and the grip, the
// bar's buttons, the docking menus, the dock tab menu's eject entry, the
// close request and a separator drag; each checked by the window commands
// it sends.

#include <gtest/gtest.h>

#include <imgui_internal.h>

#include <cmath>
#include <filesystem>

#include "desktop/docking/default_layout.h"
#include "desktop/docking/tab_viewer.h"
#include "desktop/docking/tree_edits.h"
#include "dock_scene.h"
#include "support/frame_text.h"
#include "support/xvfb_session.h"

namespace tavelu::desktop {
namespace {

using namespace testing;
using ui::PointerButton;

Action command(json::Value args) { return Action{"window.command", std::move(args), std::nullopt}; }

DockLayout default_layout() {
  const configuration::Appearance appearance;
  return build_default_dock_layout(appearance, 1360);
}

// The default workspace after its first frames: "windows.actual" names
// each group's tabs, so the bars show them all.
struct DefaultScene : DockScene {
  DefaultScene() : DockScene(default_layout()) {
    origin = DockPoint{100, 50};
    frames(2);
  }
  const DrawnGroupBar& layers_bar() const {
    const DrawnGroupBar* drawn = bar(tab(PanelKind::layers));
    EXPECT_NE(drawn, nullptr);
    return *drawn;
  }
};

TEST(DockAreaScene, TheDefaultWorkspaceShowsEveryGroup) {
  DefaultScene scene;
  const std::vector<PanelTab> shown = {tab(PanelKind::canvas), tab(PanelKind::tools), tab(PanelKind::tool_options),
                                       tab(PanelKind::navigator), tab(PanelKind::layers)};
  ASSERT_EQ(scene.chrome.size(), 5u);
  for (const PanelTab& t : shown) EXPECT_EQ(scene.chrome.count(t), 1u) << static_cast<int>(t.kind);
  std::vector<PanelKind> drawn;
  for (const PanelBody& body : scene.bodies) drawn.push_back(body.tab.kind);
  EXPECT_EQ(drawn, (std::vector<PanelKind>{PanelKind::canvas, PanelKind::navigator, PanelKind::layers,
                                           PanelKind::tools, PanelKind::tool_options}));
  // Inside the window, apart from one another, with the outer padding between.
  for (const auto& [key, chrome] : scene.chrome) {
    EXPECT_GE(chrome.panel.min.x, 0.0f);
    EXPECT_GE(chrome.panel.min.y, 0.0f);
    EXPECT_LE(chrome.panel.max.x, 1360.0f);
    EXPECT_LE(chrome.panel.max.y, 920.0f);
    for (const auto& [other_key, other] : scene.chrome) {
      if (other_key == key) continue;
      const bool apart = chrome.panel.max.x <= other.panel.min.x || other.panel.max.x <= chrome.panel.min.x ||
                         chrome.panel.max.y <= other.panel.min.y || other.panel.max.y <= chrome.panel.min.y;
      EXPECT_TRUE(apart);
    }
  }
  EXPECT_EQ(scene.layers_bar().tabs.size(), 3u);
  EXPECT_TRUE(scene.layers_bar().tabs[0].active);
  EXPECT_TRUE(scene.actions.actions().empty());
  EXPECT_FALSE(scene.report.layout_changed);

  // A picture to look at, framed as the frame body frames the dock area,
  // with the panels' own titles.
  DockScene framed(default_layout());
  framed.frame_margin = framed.appearance.outer_padding;
  const std::pair<const char*, const char*> titles[] = {
      {"toolbox", "Tools"},   {"tool-options", "Tool Options"}, {"navigator", "Navigator"},
      {"layers", "Layers"},   {"brush", "Brush"},               {"color", "Color"}};
  for (const auto& [id, title] : titles) framed.registry.panels.at(id).title = title;
  framed.frames(3);
  // A folder of this test's own, kept to look at when the test fails.
  const std::filesystem::path folder = test::desktop_test_folder(TAVELU_BINARY_DIR "/desktop-tests", "default-dock");
  const test::RgbaImage picture = framed.ui.picture(IM_COL32(0x18, 0x17, 0x1D, 255));
  ASSERT_EQ(picture.width, 1360u);
  EXPECT_TRUE(test::write_png(folder / "default-dock.png", picture).ok());
  // The separators between groups show the window colour; the bodies the panel colour.
  const DockRect navigator = framed.chrome.at(tab(PanelKind::navigator)).panel;
  EXPECT_EQ(picture.pixel(static_cast<std::uint32_t>(navigator.min.x) - 3, 400), 0x18171DFFu);
  EXPECT_EQ(picture.pixel(static_cast<std::uint32_t>(navigator.min.x) + 60, static_cast<std::uint32_t>(navigator.max.y) - 3),
            0x24222BFFu);
}

TEST(DockAreaScene, ADoubleClickOnAStripTabFocusesTwiceThenFloatsTheGroup) {
  DefaultScene scene;
  const ImVec2 brush = centre_of(scene.layers_bar().tabs[1].rect);
  scene.click(brush);
  scene.ui.click(brush);
  scene.frames(2);
  const json::Value focus{{"panel", "brush"}, {"operation", "focus"}};
  EXPECT_EQ(scene.actions.actions(),
            (std::vector<Action>{command(focus), command(focus),
                                 command({{"panel", "brush"}, {"operation", "float"}, {"scope", "tabs"}})}));
}

TEST(DockAreaScene, DraggingAStripTabMoreThanEightPointsOutFloatsItOnce) {
  DefaultScene scene;
  const DockRect bar = scene.chrome.at(tab(PanelKind::layers)).bar;
  const ImVec2 brush = centre_of(scene.layers_bar().tabs[1].rect);
  scene.move(brush);
  scene.ui.press();
  scene.frame();
  // Past the drag threshold, still within 8 points of the bar.
  scene.move(ImVec2(brush.x, bar.max.y + 8));
  EXPECT_TRUE(scene.actions.actions().empty());
  // Whole points: the toolkit reports the pointer at whole points.
  const ImVec2 out(std::floor(brush.x) + 4, std::floor(bar.max.y) + 9);
  scene.move(out);
  scene.move(ImVec2(brush.x + 40, bar.max.y + 60));
  scene.ui.release();
  scene.frame();
  // X = pointer + frame − (26 / 2 + 6), Y = pointer + frame − (6 + 30 / 2).
  EXPECT_EQ(scene.actions.actions(),
            (std::vector<Action>{command({{"panel", "brush"},
                                          {"operation", "float"},
                                          {"drag", true},
                                          {"x", static_cast<double>(out.x + 100 - 19)},
                                          {"y", static_cast<double>(out.y + 50 - 21)}})}));
}

TEST(DockAreaScene, ReleasingADraggedTabOverTheThirdTabPlacesItThere) {
  DefaultScene scene;
  const ImVec2 layers = centre_of(scene.layers_bar().tabs[0].rect);
  const ImVec2 color = centre_of(scene.layers_bar().tabs[2].rect);
  scene.move(layers);
  scene.ui.press();
  scene.frame();
  scene.move(ImVec2(layers.x + 12, layers.y));
  scene.move(color);
  scene.ui.release();
  scene.frame();
  EXPECT_EQ(scene.actions.actions(), (std::vector<Action>{command(
                                         {{"panel", "layers"}, {"operation", "tab"}, {"target", "color"}, {"index", 2}})}));
  // Over itself: nothing.
  scene.actions.clear();
  scene.move(color);
  scene.ui.press();
  scene.frame();
  scene.move(ImVec2(color.x + 10, color.y));
  scene.move(color);
  scene.ui.release();
  scene.frame();
  EXPECT_TRUE(scene.actions.actions().empty());
}

TEST(DockAreaScene, TheBarButtonsHideMaximizeAndRestoreTheGroup) {
  DefaultScene scene;
  const GroupChrome chrome = scene.chrome.at(tab(PanelKind::layers));
  scene.click(centre_of(chrome.close));
  scene.click(centre_of(chrome.maximize));
  scene.maximized = true;
  scene.click(centre_of(chrome.maximize));
  EXPECT_EQ(scene.actions.actions(),
            (std::vector<Action>{command({{"panel", "layers"}, {"operation", "hide"}, {"scope", "tabs"}}),
                                 command({{"panel", "layers"}, {"operation", "maximize"}, {"scope", "tabs"}}),
                                 command({{"panel", "layers"}, {"operation", "restore"}, {"scope", "tabs"}})}));
}

TEST(DockAreaScene, TheGripMenuDocksThePanelAloneAndMergesItsGroup) {
  DefaultScene scene;
  const ImVec2 grip = centre_of(scene.chrome.at(tab(PanelKind::layers)).grip);
  scene.click(grip, PointerButton::secondary);
  ImGuiWindow* menu = scene.menu();
  ASSERT_NE(menu, nullptr);
  auto items = test::walk_items(scene.ui, scene.body(), menu);
  for (const char* label : {"Focus Window", "Dock Left", "Dock Right", "Dock Top", "Dock Bottom", "Group Actions",
                            "Group as Tabs"})
    EXPECT_EQ(items.count(test::item_id(menu, label)), 1u) << label;
  EXPECT_LT(items.at(test::item_id(menu, "Focus Window")).y, items.at(test::item_id(menu, "Dock Left")).y);
  EXPECT_LT(items.at(test::item_id(menu, "Dock Bottom")).y, items.at(test::item_id(menu, "Group Actions")).y);
  EXPECT_LT(items.at(test::item_id(menu, "Group Actions")).y, items.at(test::item_id(menu, "Group as Tabs")).y);
  scene.click(items.at(test::item_id(menu, "Dock Left")));
  EXPECT_EQ(scene.actions.actions(), (std::vector<Action>{command({{"panel", "layers"}, {"operation", "dock_left"}})}));
  EXPECT_EQ(scene.menu(), nullptr);

  scene.actions.clear();
  scene.click(grip, PointerButton::secondary);
  menu = scene.menu();
  ASSERT_NE(menu, nullptr);
  items = test::walk_items(scene.ui, scene.body(), menu);
  scene.move(items.at(test::item_id(menu, "Group Actions")));
  ImGuiWindow* group_actions = scene.menu();
  ASSERT_NE(group_actions, menu);
  const auto group_items = test::walk_items(scene.ui, scene.body(), group_actions);
  ASSERT_EQ(group_items.count(test::item_id(group_actions, "Merge Panel Group as Tabs")), 1u);
  EXPECT_EQ(group_items.count(test::item_id(group_actions, "Hide Panel Group")), 1u);
  scene.move(group_items.at(test::item_id(group_actions, "Merge Panel Group as Tabs")));
  ImGuiWindow* merge = scene.menu();
  ASSERT_NE(merge, group_actions);
  const auto merge_items = test::walk_items(scene.ui, scene.body(), merge);
  // Brush and colour share the layers' group, so the list starts at the canvas.
  EXPECT_EQ(merge_items.count(test::item_id(merge, "Brush", {"brush"})), 0u);
  ASSERT_EQ(merge_items.count(test::item_id(merge, "Canvas", {"canvas"})), 1u);
  scene.click(merge_items.at(test::item_id(merge, "Canvas", {"canvas"})));
  EXPECT_EQ(scene.actions.actions(),
            (std::vector<Action>{command(
                {{"panel", "layers"}, {"operation", "tab"}, {"scope", "tabs"}, {"target", "canvas"}})}));
}

// The tab strip draws with no window padding and its own button padding
// and spacing; the menu a tab opens is a window of the dock area's style,
// as the grip's is, so its entries keep their margin.
TEST(DockAreaScene, ATabsMenuHasTheGripMenusMarginsAndSpacing) {
  DefaultScene scene;
  scene.click(centre_of(scene.chrome.at(tab(PanelKind::layers)).grip), PointerButton::secondary);
  ImGuiWindow* grip_menu = scene.menu();
  ASSERT_NE(grip_menu, nullptr);
  const ImVec2 padding = grip_menu->WindowPadding;
  const ImVec2 size = grip_menu->Size;
  EXPECT_GT(padding.x, 0.0f);
  scene.click(centre_of(scene.chrome.at(tab(PanelKind::canvas)).panel));
  ASSERT_EQ(scene.menu(), nullptr);

  const DrawnGroupBar& bar = scene.layers_bar();
  ASSERT_FALSE(bar.tabs.empty());
  // The same menu for the same tab, so the same size once the spacing and
  // the paddings are the same.
  ASSERT_TRUE(bar.tabs[0].active);
  scene.click(centre_of(bar.tabs[0].rect), PointerButton::secondary);
  ImGuiWindow* tab_menu = scene.menu();
  ASSERT_NE(tab_menu, nullptr);
  ASSERT_NE(tab_menu, grip_menu);
  EXPECT_EQ(tab_menu->WindowPadding.x, padding.x);
  EXPECT_EQ(tab_menu->WindowPadding.y, padding.y);
  EXPECT_EQ(tab_menu->Size.x, size.x);
  EXPECT_EQ(tab_menu->Size.y, size.y);
  const auto items = test::walk_items(scene.ui, scene.body(), tab_menu);
  ASSERT_EQ(items.count(test::item_id(tab_menu, "Focus Window")), 1u);
}

TEST(DockAreaScene, DraggingTheGripFloatsTheGroupOrMovesItsOwnWindow) {
  DefaultScene scene;
  const GroupChrome chrome = scene.chrome.at(tab(PanelKind::navigator));
  const ImVec2 grip = centre_of(chrome.grip);
  scene.move(grip);
  scene.ui.press();
  scene.frame();
  scene.move(ImVec2(grip.x + 20, grip.y + 20));
  scene.ui.release();
  scene.frame();
  ASSERT_EQ(scene.actions.actions().size(), 1u);
  const json::Value& args = scene.actions.actions()[0].args;
  EXPECT_EQ(args["panel"], "navigator");
  EXPECT_EQ(args["scope"], "tabs");
  EXPECT_EQ(args["drag"], true);
  EXPECT_EQ(args["x"], static_cast<double>(grip.x + 20 + 100 - (13 + 6)));
  EXPECT_EQ(args["width"], static_cast<double>(chrome.panel.max.x - chrome.panel.min.x + 12));

  // A floating window holding only this group moves itself.
  FakeFloatingControls controls;
  DockScene floating(layout_with_main_leaf({tab(PanelKind::layers), tab(PanelKind::color)}), ImVec2(400, 300));
  floating.floating_surface = 3;
  floating.floating = &controls;
  floating.single_leaf = true;
  floating.frames(2);
  const ImVec2 own_grip = centre_of(floating.chrome.at(tab(PanelKind::layers)).grip);
  floating.move(own_grip);
  floating.ui.press();
  floating.frame();
  floating.move(ImVec2(own_grip.x + 30, own_grip.y));
  floating.ui.release();
  floating.frame();
  EXPECT_TRUE(floating.actions.actions().empty());
  EXPECT_EQ(controls.drags, 1);
  ASSERT_EQ(controls.offsets.size(), 1u);
  // Held where the grip was pressed, not where the drag began (one pixel a point).
  EXPECT_FLOAT_EQ(controls.offsets[0].x, own_grip.x);
}

// The dock's own tab bar lies under the panel-group bar; a leaf too narrow
// for a bar leaves it within reach. Its split lies in a column narrower than
// twice the separator's drag limit, so the layout shows it at its own
// fraction.
DockLayout narrow_left_leaf(std::size_t windows) {
  DockLayout layout = layout_with_main_leaf({tab(PanelKind::color)});
  DockTree& tree = std::get<MainSurface>(layout.surfaces[0]).tree;
  // A left column 147 points wide: midline round(1360 × 150 / 1360) = 150, less 3.
  EXPECT_TRUE(split_node(tree, 0, SplitSide::right, 150.0f / 1360.0f, {tab(PanelKind::navigator)}).ok());
  // The left leaf 10 points wide: midline round(147 × 13 / 147) = 13, less 3.
  EXPECT_TRUE(split_node(tree, 1, SplitSide::left, 13.0f / 147.0f, {tab(PanelKind::layers)}).ok());
  for (std::size_t i = 0; i < windows; ++i) add_window_surface(layout, {plugin("window." + std::to_string(i))});
  return layout;
}

bool tab_menu_offers_eject(DockScene& scene) {
  scene.frames(2);
  scene.click(ImVec2(5, 15), PointerButton::secondary);
  ImGuiWindow* menu = scene.menu();
  EXPECT_NE(menu, nullptr);
  if (menu == nullptr) return false;
  const auto items = test::walk_items(scene.ui, scene.body(), menu);
  EXPECT_EQ(items.count(test::item_id(menu, "Focus Window")), 1u);
  return items.count(test::item_id(menu, "Eject")) == 1;
}

TEST(DockAreaScene, TheDockTabMenuOffersEjectWhileTheLayoutHasRoom) {
  DockScene full(narrow_left_leaf(31));
  ASSERT_EQ(count_open_surfaces(full.layout), 32u);
  EXPECT_FALSE(tab_menu_offers_eject(full));

  DockScene room(narrow_left_leaf(30));
  ASSERT_TRUE(tab_menu_offers_eject(room));
  ImGuiWindow* menu = room.menu();
  const auto items = test::walk_items(room.ui, room.body(), menu);
  room.click(items.at(test::item_id(menu, "Eject")));
  ASSERT_TRUE(room.report.ejected_surface.has_value() || count_open_surfaces(room.layout) == 32u);
  const auto found = find_tab(room.layout, tab(PanelKind::layers));
  ASSERT_TRUE(found.has_value());
  EXPECT_NE(found->surface, 0u);
  EXPECT_TRUE(room.actions.actions().empty());

  // A floating window with two tabs offers it whatever the main window holds.
  DockScene floating(narrow_left_leaf(0));
  floating.application = narrow_left_leaf(31);
  floating.floating_surface = 4;
  EXPECT_TRUE(tab_menu_offers_eject(floating));
}

TEST(DockAreaScene, ClosingATabSendsOneHideAndKeepsIt) {
  DefaultScene scene;
  const DockTree& tree = std::get<MainSurface>(scene.layout.surfaces[0]).tree;
  DockServices services = scene.services();
  PanelTabViewer viewer(services, tree, nullptr, PanelTabViewer::Flags{});
  viewer.close(ui::dock::TabRef{6, 0});
  EXPECT_EQ(scene.actions.actions(), (std::vector<Action>{command({{"panel", "layers"}, {"operation", "hide"}})}));
  EXPECT_EQ(leaf_of(tree.nodes[6])->tabs.size(), 3u);

  // A plugin tab whose panel is not registered sends nothing.
  scene.actions.clear();
  const DockTree lone = tree_with_leaf({plugin("acme.gone")});
  PanelTabViewer unregistered(services, lone, nullptr, PanelTabViewer::Flags{});
  unregistered.close(ui::dock::TabRef{0, 0});
  EXPECT_TRUE(scene.actions.actions().empty());
}

TEST(DockAreaScene, ATabWithoutAPanelGetsABarButNoControls) {
  DockScene scene(layout_with_main_leaf({plugin("acme.gone")}), ImVec2(500, 300));
  scene.frames(2);
  ASSERT_EQ(scene.chrome.size(), 1u);
  const GroupChrome chrome = scene.chrome.begin()->second;
  scene.click(centre_of(chrome.close));
  scene.click(centre_of(chrome.grip), PointerButton::secondary);
  EXPECT_EQ(scene.menu(), nullptr);
  scene.click(centre_of(scene.report.bars[0].tabs[0].rect));
  EXPECT_TRUE(scene.actions.actions().empty());
}

TEST(DockAreaScene, DraggingASeparatorMovesTheSplitAndReportsTheChange) {
  DefaultScene scene;
  const DockTree& tree = std::get<MainSurface>(scene.layout.surfaces[0]).tree;
  const DockSplit root = *split_of(tree.nodes[0]);
  // The separator between the canvas column and the right column.
  const float midline = std::round(root.rect.min.x + (root.rect.max.x - root.rect.min.x) * root.fraction);
  scene.move(ImVec2(midline, 600));
  scene.ui.press();
  scene.frame();
  scene.move(ImVec2(1355, 600));
  EXPECT_TRUE(scene.report.layout_changed);
  scene.ui.release();
  scene.frame();
  // 2 × 8 + 30 + 26 + 8 = 80 points from the right end.
  const float fraction = split_of(tree.nodes[0])->fraction;
  EXPECT_FLOAT_EQ(root.rect.min.x + (root.rect.max.x - root.rect.min.x) * fraction, root.rect.max.x - 80);
  EXPECT_TRUE(scene.actions.actions().empty());
}

TEST(DockAreaScene, TheGroupsShadowIsTheThemesShadowShownStraight) {
  struct Case {
    const char* name;
    ui::dock::Rgba shadow;  // premultiplied, as the palette keeps it
    ui::dock::Rgba core;    // x 0.7, then straight for the painter
  };
  const Case cases[] = {
      {"dark: black at 110", {0, 0, 0, 110}, {0, 0, 0, 77}},
      // (60, 40, 80) at 30 is (7, 5, 9, 30) premultiplied; x 0.7 gives
      // (5, 4, 6, 21), which is (61, 49, 73) at 21 straight.
      {"light: (60, 40, 80) at 30", {7, 5, 9, 30}, {61, 49, 73, 21}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DockScene scene(default_layout());
    scene.colours.shadow = c.shadow;
    scene.frames(2);
    bool core = false;
    const test::HeadlessUi::Body body = scene.body();
    scene.ui.frame([&](const ui::FrameInput& input) {
      body(input);
      const ImGuiWindow* window = ImGui::FindWindowByName("central");
      ASSERT_NE(window, nullptr);
      for (const ImDrawVert& v : window->DrawList->VtxBuffer) {
        const ui::dock::Rgba seen{static_cast<std::uint8_t>(v.col), static_cast<std::uint8_t>(v.col >> 8),
                                  static_cast<std::uint8_t>(v.col >> 16), static_cast<std::uint8_t>(v.col >> 24)};
        if (seen == c.core) core = true;
      }
    });
    EXPECT_TRUE(core);
  }
}

// A group of four tabs in a bar whose strip holds two or so of them: the
// strip shows each tab whole, or cut at its edge with its title ended by
// an ellipsis in the part that shows; never a title cut through. The
// harness's font draws the ellipsis as its fallback glyph, "?".
struct CrowdedStrip {
  explicit CrowdedStrip(std::size_t active)
      : scene(layout({main_surface({leaf({tab(PanelKind::layers), tab(PanelKind::brush), tab(PanelKind::color),
                                          tab(PanelKind::navigator)},
                                         active)})}),
              ImVec2(193, 400)) {
    const std::pair<const char*, const char*> titles[] = {
        {"layers", "Layers"}, {"brush", "Brush"}, {"color", "Color"}, {"navigator", "Navigator"}};
    for (const auto& [id, title] : titles) scene.registry.panels.at(id).title = title;
    // The first frames publish the group; the strip then scrolls once.
    scene.frames(4);
  }
  const DrawnGroupBar& bar() const { return scene.report.bars.front(); }
  // The texts drawn on the strip's row, left to right.
  std::vector<test::DrawnText> strip_texts() const {
    std::vector<test::DrawnText> shown;
    const DockRect& row = bar().chrome.tabs;
    for (const test::DrawnText& text : test::drawn_texts(scene.ui))
      if (text.centre().y > row.min.y && text.centre().y < row.max.y && text.max.x > row.min.x &&
          text.min.x < row.max.x)
        shown.push_back(text);
    std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.min.x < b.min.x; });
    return shown;
  }
  // Each text whole or an elided start of its title, inside the strip.
  ::testing::AssertionResult never_cut() const {
    static const std::vector<std::string> titles = {"Layers", "Brush", "Color", "Navigator"};
    const DockRect& row = bar().chrome.tabs;
    for (const test::DrawnText& text : strip_texts()) {
      if (text.min.x < row.min.x - 0.5f || text.max.x > row.max.x + 0.5f)
        return ::testing::AssertionFailure() << "'" << text.text << "' runs past the strip's edge";
      bool whole_or_elided = false;
      for (const std::string& title : titles) {
        if (text.text == title) whole_or_elided = true;
        for (const std::string mark : {"\u2026", "?"})
          if (text.text.size() >= mark.size() && text.text.ends_with(mark) &&
              title.starts_with(text.text.substr(0, text.text.size() - mark.size())))
            whole_or_elided = true;
      }
      if (!whole_or_elided) return ::testing::AssertionFailure() << "'" << text.text << "' is cut";
    }
    return ::testing::AssertionSuccess();
  }
  bool shows(std::string_view title) const {
    for (const test::DrawnText& text : strip_texts())
      if (text.text == title) return true;
    return false;
  }
  DockScene scene;
};

TEST(GroupTabStrip, EachTabShowsWholeOrElidedWhereverTheStripIsScrolled) {
  const char* titles[] = {"Layers", "Brush", "Color", "Navigator"};
  for (std::size_t active = 0; active < 4; ++active) {
    SCOPED_TRACE(titles[active]);
    CrowdedStrip strip(active);
    // The active tab is scrolled into view whole, and only what the strip
    // cuts ends in an ellipsis: a tab that fits is never elided.
    EXPECT_TRUE(strip.shows(titles[active]));
    EXPECT_TRUE(strip.never_cut());
    const DockRect& row = strip.bar().chrome.tabs;
    for (std::size_t i = 0; i < strip.bar().tabs.size(); ++i) {
      const DockRect& rect = strip.bar().tabs[i].rect;
      if (rect.min.x >= row.min.x && rect.max.x <= row.max.x) {
        EXPECT_TRUE(strip.shows(titles[i])) << titles[i];
      }
    }
    // The pointer's sideways wheel moves the strip by any amount.
    const ImVec2 over = centre_of(strip.bar().chrome.tabs);
    for (const float turn : {-0.35f, -0.35f, 0.9f, 0.2f}) {
      strip.scene.ui.move_pointer(over);
      strip.scene.ui.wheel(turn, 0);
      strip.scene.frames(3);
      EXPECT_TRUE(strip.never_cut()) << turn;
    }
  }
}

}  // namespace
}  // namespace tavelu::desktop
