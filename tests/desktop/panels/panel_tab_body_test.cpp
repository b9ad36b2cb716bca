// A plugin's docked panel in real frames over a real App: its buttons run
// their requests and the desktop's copies follow the session, and a panel
// that is gone says so without buttons.

#include <gtest/gtest.h>

#include "desktop/docking/panel_tab.h"
#include "desktop/panels/panel_harness.h"
#include "desktop/panels/panel_tab_body.h"
#include "support/item_walk.h"

namespace tavelu::desktop {
namespace {

TEST(PluginPanelBody, AButtonRunsItsRequestAndTheDesktopCopiesFollow) {
  PanelHarness panel{"plugin-panel-body", ImVec2(272, 200)};
  App& app = panel.app();
  plugins::PanelDefinition tools;
  tools.id = "test.tools";
  tools.title = "Test Tools";
  tools.buttons.push_back(
      plugins::PanelButton{"Eraser Please", Action{"tool.select", json::Value{{"tool", "eraser"}}, std::nullopt}});
  app.runtime->registry.panels.insert_or_assign(tools.id, tools);
  const PanelTab tab = plugin_tab(fnv1a_32(tools.id));
  const auto show = [tab](App& shown) { show_panel_tab_body(tab, shown); };
  panel.frame(show);
  ASSERT_EQ(app.actions.tool_kind, 0);
  // The button fills the panel's first row.
  panel.harness.ui.click(ImVec2(100, 10));
  panel.frames(3, show);
  EXPECT_EQ(app.session().selected_tool, "eraser");
  EXPECT_EQ(app.actions.tool_kind, 1);
  EXPECT_EQ(app.canvas.input.tool_copy, 1);
}

TEST(PluginPanelBody, APanelThatIsGoneShowsNoButtons) {
  PanelHarness panel{"plugin-panel-gone", ImVec2(272, 200)};
  const PanelTab tab = plugin_tab(fnv1a_32("native_paint.panel"));
  const auto show = [tab](App& shown) { show_panel_tab_body(tab, shown); };
  panel.frame(show);
  ImGui::SetCurrentContext(panel.harness.ui.context());
  const ImGuiWindow* window = ImGui::FindWindowByName("panel");
  EXPECT_FALSE(test::walk_items(panel.harness.ui, panel.body(show), window).empty());
  // As when its plugin is disabled.
  panel.app().runtime->registry.panels.erase("native_paint.panel");
  EXPECT_TRUE(test::walk_items(panel.harness.ui, panel.body(show), window).empty());
}

}  // namespace
}  // namespace tavelu::desktop
