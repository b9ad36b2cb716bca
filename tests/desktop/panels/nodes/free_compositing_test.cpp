// Graph Options → Switch to Free Compositing follows the rule graph.set and
// the state checks follow: once an adjustment is gone its tree of layers
// alone allows a free graph, and Apply to Canvas goes through with the
// session recording on; with a real group the item is disabled.

#include <gtest/gtest.h>

#include <map>
#include <string_view>

#include "../panel_harness.h"
#include "application/session/executor.h"
#include "desktop/panels/nodes/nodes_tab.h"
#include "desktop/panels/nodes/nodes_tab_state.h"
#include "support/frame_text.h"
#include "support/item_walk.h"

namespace tavelu::desktop::nodes {
namespace {

void run(App& app, const char* action, json::Value args) {
  auto answer = application::execute_action(app.session(), Action{action, std::move(args), std::nullopt}, true);
  ASSERT_TRUE(answer.ok()) << action << ": " << (answer.ok() ? "" : answer.error().message);
}

// The tab over the whole display, with its toolbar buttons and menu items
// clicked where the frame drew them.
struct NodesPanel {
  explicit NodesPanel(const char* name) : panel(name, ImVec2(1360, 920)) {}
  App& app() { return panel.app(); }
  test::HeadlessUi& ui() { return panel.harness.ui; }
  test::HeadlessUi::Body body() {
    return panel.body([](App& shown) { show_nodes_tab(shown, nullptr); });
  }
  void frames(int count) { ui().frames(count, body()); }
  ::testing::AssertionResult press(std::string_view label) {
    ImGui::SetCurrentContext(ui().context());
    const ImGuiWindow* window = ImGui::FindWindowByName("panel");
    if (window == nullptr) return ::testing::AssertionFailure() << "no panel";
    const ImGuiID id = test::item_id(window, label);
    std::map<ImGuiID, ImVec2> toolbar;
    for (float inset = 20.0f; inset < 700.0f && !toolbar.contains(id); inset += 30.0f)
      toolbar = test::walk_items(ui(), body(), window, 2.0f, inset);
    if (!toolbar.contains(id)) return ::testing::AssertionFailure() << "no button " << label;
    ui().click(toolbar.at(id));
    frames(3);
    return ::testing::AssertionSuccess();
  }
  ::testing::AssertionResult choose(std::string_view label) {
    const auto popups = test::open_popups(ui());
    if (popups.empty()) return ::testing::AssertionFailure() << "no menu for " << label;
    const ImGuiID id = test::item_id(popups.back(), label);
    const auto items = test::walk_items(ui(), body(), popups.back());
    if (!items.contains(id)) return ::testing::AssertionFailure() << "no entry " << label;
    ui().click(items.at(id));
    frames(3);
    return ::testing::AssertionSuccess();
  }
  PanelHarness panel;
};

TEST(NodesTabFreeCompositing, AppliesOnceTheAdjustmentIsGone) {
  NodesPanel nodes("nodes-free-after-adjustment");
  run(nodes.app(), "adjustment.create", json::Value{{"node_type", "compositing.curves"}, {"name", "C"}});
  run(nodes.app(), "adjustment.delete", json::Value{{"adjustment_id", 1}});
  nodes.frames(3);
  ASSERT_TRUE(nodes.press("Graph Options"));
  ASSERT_TRUE(nodes.choose("Switch to Free Compositing"));
  ASSERT_FALSE(nodes.app().nodes_tab->linked);
  ASSERT_TRUE(nodes.press("Apply to Canvas"));
  EXPECT_FALSE(nodes.app().session().document.compositing.graph.linked) << nodes.app().nodes_tab->status;
  EXPECT_FALSE(nodes.app().session().replay.journal_error.has_value()) << *nodes.app().session().replay.journal_error;
  run(nodes.app(), "layer.add", json::Value::object());
}

TEST(NodesTabFreeCompositing, IsDisabledWithARealGroup) {
  NodesPanel nodes("nodes-free-with-group");
  run(nodes.app(), "group.create",
      json::Value{{"members", json::Value::array({json::Value{{"kind", "layer"}, {"id", 1}}})}});
  nodes.frames(3);
  ASSERT_TRUE(nodes.press("Layer Filters"));
  ASSERT_TRUE(nodes.press("Graph Options"));
  // Drawn, with the reason beside it under the pointer, and deaf to a click.
  const auto item = test::find_drawn_text(test::drawn_texts(nodes.ui()), "Switch to Free Compositing");
  ASSERT_TRUE(item);
  nodes.ui().move_pointer(item->centre());
  nodes.frames(2);
  EXPECT_TRUE(test::find_drawn_text(test::drawn_texts(nodes.ui()), "Groups require linked layer filters."));
  nodes.ui().click(item->centre());
  nodes.frames(3);
  EXPECT_TRUE(nodes.app().nodes_tab->linked);
  EXPECT_TRUE(nodes.app().session().document.compositing.graph.linked);
}

}  // namespace
}  // namespace tavelu::desktop::nodes
