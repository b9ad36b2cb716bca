#pragma once
// The Nodes tab over the whole display of a real App, drawn in headless
// frames, with the menu entries and toolbar buttons clicked where the frame
// drew them.

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string_view>
#include <vector>

#include "../panel_harness.h"
#include "application/session/executor.h"
#include "desktop/panels/nodes/nodes_tab.h"
#include "desktop/panels/nodes/nodes_tab_state.h"
#include "support/item_walk.h"
#include "ui/node_graph/editor.h"

namespace tavelu::desktop::nodes {

inline void run(App& app, const char* action, json::Value args = json::Value::object()) {
  auto answer = application::execute_action(app.session(), Action{action, std::move(args), std::nullopt}, true);
  ASSERT_TRUE(answer.ok()) << action << ": " << (answer.ok() ? "" : answer.error().message);
}

struct NodesPanel {
  explicit NodesPanel(const char* name) : panel(name, ImVec2(1360, 920)) {}
  App& app() { return panel.app(); }
  test::HeadlessUi& ui() { return panel.harness.ui; }
  test::HeadlessUi::Body body() {
    return panel.body([](App& shown) { show_nodes_tab(shown, nullptr); });
  }
  void frames(int count) { ui().frames(count, body()); }
  std::vector<ui::node_graph::DrawnFrame> drawn() {
    ImGui::SetCurrentContext(ui().context());
    return ui::node_graph::node_graph_frames(app().nodes_tab->editor_id);
  }
  float zoom() {
    ImGui::SetCurrentContext(ui().context());
    const auto view = ui::node_graph::node_graph_view(app().nodes_tab->editor_id);
    return view ? view->zoom : 0.0f;
  }
  // Clicks the entry with `label` (drawn under the ids `pushed`) in the
  // innermost open popup.
  ::testing::AssertionResult choose(std::string_view label, std::initializer_list<std::string_view> pushed = {}) {
    const auto popups = test::open_popups(ui());
    if (popups.empty()) return ::testing::AssertionFailure() << "no menu for " << label;
    const ImGuiID id = test::item_id(popups.back(), label, pushed);
    const auto items = test::walk_items(ui(), body(), popups.back());
    if (!items.contains(id)) return ::testing::AssertionFailure() << "no entry " << label;
    ui().click(items.at(id));
    frames(3);
    return ::testing::AssertionSuccess();
  }
  // Clicks the item with `label` of the tab itself (its toolbar), found by
  // walking the pointer down the tab further and further right.
  ::testing::AssertionResult press(std::string_view label) {
    ImGui::SetCurrentContext(ui().context());
    const ImGuiWindow* window = ImGui::FindWindowByName("panel");
    if (window == nullptr) return ::testing::AssertionFailure() << "no panel";
    const ImGuiID id = test::item_id(window, label);
    std::map<ImGuiID, ImVec2> items;
    for (float inset = 20.0f; inset < 700.0f && !items.contains(id); inset += 30.0f)
      items = test::walk_items(ui(), body(), window, 2.0f, inset);
    if (!items.contains(id)) return ::testing::AssertionFailure() << "no item " << label;
    ui().click(items.at(id));
    frames(3);
    return ::testing::AssertionSuccess();
  }
  PanelHarness panel;
};

}  // namespace tavelu::desktop::nodes
