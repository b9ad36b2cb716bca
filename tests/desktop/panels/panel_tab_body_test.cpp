// A plugin's docked panel in real frames over a real App: its buttons run
// their requests and the desktop's copies follow the session, and a panel
// that is gone says so without buttons.

#include <gtest/gtest.h>

#include "desktop/docking/panel_tab.h"
#include "desktop/panels/panel_harness.h"
#include "desktop/panels/panel_tab_body.h"
#include "desktop/app/desktop_action.h"
#include "i18n/tr.h"
#include "support/frame_text.h"
#include "support/item_walk.h"

namespace tavelu::desktop {
namespace {

const PanelTab native_panel_tab = plugin_tab(fnv1a_32("native_paint.panel"));

void show_native_panel(App& app) { show_panel_tab_body(native_panel_tab, app); }

// The shipped Native Plugin panel's "Invert Current Layer · Library",
// clicked: its request runs, and the desktop's copies are taken from the
// session again (an edit of the brush mirror no frame sent is dropped).
// On a pixel-locked layer it is refused: the error is the status line and
// the layer stays as it was.
TEST(PluginPanelBody, AButtonRunsItsRequestAndTheDesktopCopiesFollow) {
  PanelHarness panel{"plugin-panel-body", ImVec2(272, 200)};
  App& app = panel.app();
  panel.frame(show_native_panel);
  const auto invert = test::find_drawn_text(test::drawn_texts(panel.harness.ui), "Invert Current Layer \u00B7 Library");
  ASSERT_TRUE(invert);
  const std::uint64_t revision = app.session().revision;
  app.brush_mirror.radius = app.session().parameters.radius + 5;
  panel.harness.ui.click(invert->centre());
  panel.frames(3, show_native_panel);
  EXPECT_GT(app.session().revision, revision);
  EXPECT_EQ(app.brush_mirror.radius, app.session().parameters.radius);

  const std::uint64_t layer = app.session().document.layers.records.front().id;
  ASSERT_TRUE(run_desktop_action(app, "layer.set", json::Value{{"layer_id", layer}, {"pixel_locked", true}}));
  const std::uint64_t locked = app.session().revision;
  app.status_text = tr_key("Ready to Paint");
  panel.harness.ui.click(invert->centre());
  panel.frames(3, show_native_panel);
  EXPECT_EQ(app.session().revision, locked);
  EXPECT_NE(app.status_text.text(), "Ready to Paint");
  EXPECT_FALSE(app.status_text.text().empty());
}

// The native paint plugin disabled in the settings: its panel's tab says
// so, weakly, and has no buttons.
TEST(PluginPanelBody, APanelThatIsGoneShowsNoButtons) {
  PanelHarness panel{"plugin-panel-gone", ImVec2(272, 200), R"({"plugins": {"disabled": ["native_paint"]}})"};
  panel.frames(2, show_native_panel);
  ImGui::SetCurrentContext(panel.harness.ui.context());
  const ImGuiWindow* window = ImGui::FindWindowByName("panel");
  EXPECT_TRUE(test::walk_items(panel.harness.ui, panel.body(show_native_panel), window).empty());
  const std::vector<test::DrawnText> texts = test::drawn_texts(panel.harness.ui);
  const auto gone = test::find_drawn_text(texts, "Plugin Disabled or Unavailable");
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->colour, ImGui::GetColorU32(ImGuiCol_TextDisabled));
  EXPECT_FALSE(test::find_drawn_text(texts, "Undo"));
}

}  // namespace
}  // namespace tavelu::desktop
