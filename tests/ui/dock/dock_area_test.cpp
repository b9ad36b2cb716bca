// The dock area in real frames: separator drags and their limit, the hidden
// tab buttons, the tab menu with its eject and close entries, and what the
// viewer is asked for each leaf.

#include "ui/dock/dock_area.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "support/headless_frames.h"
#include "support/item_walk.h"

namespace tavelu::ui::dock {
namespace {

using test::HeadlessUi;

// Runs the dock area in headless Dear ImGui frames and checks how it answers scripted pointer
// input. The harness owns the tree, the options and the UI; its frame body shows the area in a
// bare window at the origin, feeds the focused leaf of one frame into the next and gathers the
// events, while the viewer records the calls it receives. Input counts only in the frames run
// after it, so the tests alternate input and frames, then read the tree, the log and the counters.
// The expected coordinates follow from the test style and the 600 × 400 display.
struct RecordingViewer final : DockViewer {
  bool eject_allowed = true;
  std::vector<std::string> log;
  std::vector<std::pair<TabRef, LeafFrame>> bodies;

  static std::string name(TabRef tab) { return std::to_string(tab.node) + "." + std::to_string(tab.index); }

  // Unique as long as a leaf holds at most 16 tabs: node 1, tab 0 is 1016, which a tab 16 of node
  // 0 would share.
  ImGuiID tab_id(TabRef tab) override { return static_cast<ImGuiID>(1000 + tab.node * 16 + tab.index); }
  void tab_menu(TabRef tab) override {
    if (ImGui::MenuItem("Panel Item")) log.push_back("item " + name(tab));
  }
  void close(TabRef tab) override { log.push_back("close " + name(tab)); }
  void tab_button(TabRef tab, const TabButtonResponse& response) override {
    // Tested apart from the double click, so a response carrying both logs "click" first and
    // "double" after it.
    if (response.clicked) log.push_back("click " + name(tab));
    if (response.double_clicked) log.push_back("double " + name(tab));
  }
  bool may_eject(TabRef) override { return eject_allowed; }
  void body(TabRef tab, const LeafFrame& frame) override { bodies.emplace_back(tab, frame); }
};

// The tests' coordinates are worked out from these numbers: bar 30, margin 8, separator 6, grab
// margin 4 and drag limit 80. Changing one means reworking the expected values.
DockStyle test_style() {
  DockStyle style;
  style.tab_bar_height = 30;
  style.tab_bar_background = Rgba{40, 38, 46, 255};
  style.tab_padding = {8, 8, 0, 0};
  style.tab_body.inner_margin = {8, 8, 8, 8};
  style.tab_body.background = Rgba{36, 34, 43, 255};
  style.separator_width = 6;
  style.separator_grab_margin = 4;
  style.separator_drag_limit = 80;
  style.separator_idle = Rgba{24, 23, 29, 255};
  return style;
}

struct DockHarness {
  explicit DockHarness(Tree shape, ImVec2 display = ImVec2(600, 400)) : ui(display), tree(std::move(shape)), size(display) {}

  // The returned function holds `this`, so the harness must stay where it is while the function is
  // in use.
  HeadlessUi::Body body() {
    return [this](const FrameInput&) {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(size);
      // A window takes its padding at Begin, so the style is pushed before it and popped right
      // after, leaving the menus opened further in with their usual padding. With padding here the
      // area would not start at 0, 0.
      ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
      ImGui::Begin("host", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
      ImGui::PopStyleVar();
      // Emptied every frame, so the list holds the last frame's bodies alone; the log, in
      // contrast, grows over the whole test.
      viewer.bodies.clear();
      const DockAreaEvents events = show_dock_area(ImGui::GetID("dock"), tree, focused, style, options, texts, viewer);
      if (events.changed) ++changes;
      // A frame without a focus event keeps the leaf focused before.
      if (events.focused_leaf) focused = events.focused_leaf;
      if (events.eject) ejected.push_back(*events.eject);
      ImGui::End();
    };
  }
  void frame() { ui.frame(body()); }
  void frames(int count) { ui.frames(count, body()); }
  // Moves there first, so the press lands on what is under the pointer.
  void click(ImVec2 at, PointerButton button = PointerButton::primary) {
    ui.move_pointer(at);
    frame();
    ui.click(at, button);
    frames(2);
  }
  // The deepest open menu, once it has taken its size.
  ImGuiWindow* menu() {
    frames(2);
    const auto popups = test::open_popups(ui);
    // Null when no popup is open, which is also how the eject test sees that choosing an entry
    // closed the menu.
    return popups.empty() ? nullptr : popups.back();
  }

  HeadlessUi ui;
  Tree tree;
  ImVec2 size;
  DockStyle style = test_style();
  DockOptions options;
  DockMenuTexts texts;
  RecordingViewer viewer;
  std::optional<std::size_t> focused;
  int changes = 0;
  std::vector<TabRef> ejected;
};

// Heap order: the split is node 0, its children nodes 1 and 2. At 600 points wide the midline is
// 300.
Tree two_leaves(std::size_t left_tabs = 1, std::size_t right_tabs = 1) {
  return Tree{split_node(SplitAxis::horizontal, 0.5f), leaf_node(left_tabs), leaf_node(right_tabs)};
}

TEST(DockArea, DraggingASeparatorMovesTheSplitNoCloserThanTheLimit) {
  struct Case {
    const char* name;
    float press_x;
    float drag_to;
    // The limit of 80 holds the midline within 80..520. The free drag presses 1 point left of the
    // midline and ends at 419, so the midline ends at 420: the distance between pointer and
    // midline is kept.
    float fraction;
  };
  // The separator is 297..303; its grab area 4 more points either side.
  const Case cases[] = {
      {"on the separator, far left", 300, 20, 80.0f / 600},
      {"in the grab margin over the right body, far right", 306, 590, 520.0f / 600},
      {"freely", 299, 419, 420.0f / 600},
  };
  for (const Case& c : cases) {
    DockHarness dock(two_leaves());
    // The first frame lays the tree out, and the one after the move lets the area see the pointer
    // over the separator before the press.
    dock.frame();
    dock.ui.move_pointer(ImVec2(c.press_x, 200));
    dock.frame();
    dock.ui.press();
    dock.frame();
    dock.ui.move_pointer(ImVec2(c.drag_to, 200));
    dock.frame();
    dock.ui.release();
    dock.frame();
    EXPECT_NEAR(dock.tree[0].fraction, c.fraction, 1e-6f) << c.name;
    // How many frames report a change is left open; at least one must.
    EXPECT_GE(dock.changes, 1) << c.name;
    // The children end half a separator from the midline: for a midline of 80 the left one ends at
    // 77 and the right one starts at 83. Rounding removes the float error of the multiplied
    // fraction.
    const float mid = std::round(600 * c.fraction);
    EXPECT_FLOAT_EQ(dock.tree[1].rect.max.x, mid - 3) << c.name;
    EXPECT_FLOAT_EQ(dock.tree[2].rect.min.x, mid + 3) << c.name;
  }
  // 8 points into a body is beyond the grab margin: nothing moves.
  DockHarness dock(two_leaves());
  // This also leaves the pointer at 311, so the press that follows needs no move of its own.
  dock.click(ImVec2(311, 200));
  dock.ui.press();
  dock.frame();
  dock.ui.move_pointer(ImVec2(100, 200));
  dock.frame();
  dock.ui.release();
  dock.frame();
  EXPECT_FLOAT_EQ(dock.tree[0].fraction, 0.5f);
}

TEST(DockArea, TabButtonsShowTabsAndReportClicksAndDoubleClicks) {
  DockHarness dock(Tree{leaf_node(3)});
  dock.frame();
  // Untitled buttons are 16 points wide: 0..16, 16..32, 32..48.
  dock.click(ImVec2(24, 15));
  EXPECT_EQ(dock.tree[0].active, 1u);
  EXPECT_EQ(dock.focused, std::optional<std::size_t>(0));
  // Goes to the UI directly, without another move, so this click follows the first at the same
  // spot and the pair makes a double click.
  dock.ui.click(ImVec2(24, 15));
  dock.frames(2);
  EXPECT_EQ(dock.viewer.log, (std::vector<std::string>{"click 0.1", "click 0.1", "double 0.1"}));
  // The body is the shown tab's, inside the inner margin, below the bar.
  ASSERT_EQ(dock.viewer.bodies.size(), 1u);
  EXPECT_EQ(dock.viewer.bodies[0].first, (TabRef{0, 1}));
  // The tab body 0, 30 to 600, 400, taken in by the margin of 8 on each side.
  EXPECT_EQ(dock.viewer.bodies[0].second.content, (Rect{ImVec2(8, 38), ImVec2(592, 392)}));
  EXPECT_EQ(dock.viewer.bodies[0].second.tab_body, (Rect{ImVec2(0, 30), ImVec2(600, 400)}));
  // A press in the other leaf's body focuses it.
  DockHarness two(two_leaves());
  two.click(ImVec2(450, 200));
  EXPECT_EQ(two.focused, std::optional<std::size_t>(2));
}

TEST(DockArea, TheTabMenuOffersEjectWhereATabMayLeave) {
  struct Case {
    const char* name;
    Tree tree;
    bool floating;
    bool may_eject;
    // Eject needs the viewer's consent and, in a floating window, another tab somewhere in the
    // tree. In the last case each leaf has one tab, yet either may leave because the other stays.
    bool eject_shown;
  };
  const Case cases[] = {
      {"main window, its only tab", Tree{leaf_node(1)}, false, true, true},
      {"main window, not allowed", Tree{leaf_node(2)}, false, false, false},
      {"floating window, its only tab", Tree{leaf_node(1)}, true, true, false},
      {"floating window, two tabs in two leaves", two_leaves(), true, true, true},
  };
  for (const Case& c : cases) {
    // The harness gets a copy, so the case's tree is still as written when the expected leaf is
    // worked out from it below.
    DockHarness dock(c.tree);
    dock.options.floating_surface = c.floating;
    dock.viewer.eject_allowed = c.may_eject;
    dock.frame();
    // The middle of the first tab button, 16 wide in a bar 30 high; with two leaves it belongs to
    // node 1.
    dock.click(ImVec2(8, 15), PointerButton::secondary);
    ImGuiWindow* menu = dock.menu();
    ASSERT_NE(menu, nullptr) << c.name;
    const auto items = test::walk_items(dock.ui, dock.body(), menu);
    EXPECT_TRUE(items.count(test::item_id(menu, "Panel Item"))) << c.name;
    EXPECT_EQ(items.count(test::item_id(menu, "Eject")) == 1, c.eject_shown) << c.name;
    // The close entry was not switched on in the options here.
    EXPECT_FALSE(items.count(test::item_id(menu, "Close"))) << c.name;
    // The steps below look the entry up with `at`, which throws when it is absent.
    if (!c.eject_shown) continue;
    dock.click(items.at(test::item_id(menu, "Eject")));
    // The tab right-clicked: the first of the leftmost leaf.
    const std::size_t leaf = c.tree.size() == 1 ? 0 : 1;
    EXPECT_EQ(dock.ejected, (std::vector<TabRef>{{leaf, 0}})) << c.name;
    EXPECT_EQ(dock.menu(), nullptr) << c.name;
  }
}

TEST(DockArea, TheCloseEntryAsksTheViewerOnceAndKeepsTheTab) {
  DockHarness dock(Tree{leaf_node(2)});
  dock.options.close_entry = true;
  dock.frame();
  dock.click(ImVec2(24, 15), PointerButton::secondary);
  ImGuiWindow* menu = dock.menu();
  ASSERT_NE(menu, nullptr);
  const auto items = test::walk_items(dock.ui, dock.body(), menu);
  ASSERT_TRUE(items.count(test::item_id(menu, "Close")));
  dock.click(items.at(test::item_id(menu, "Close")));
  // The whole log is compared, so a second request would fail here, and so would a "click" from
  // the secondary press that opened the menu.
  EXPECT_EQ(dock.viewer.log, (std::vector<std::string>{"close 0.1"}));
  // The viewer's `close` merely logs, and the area leaves the tab in the tree: taking it out is up
  // to whoever answers the request.
  EXPECT_EQ(dock.tree[0].tab_count, 2u);
}

}  // namespace
}  // namespace tavelu::ui::dock
