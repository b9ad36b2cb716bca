// Panel tabs: the FNV-1a key against published vectors, which definitions
// become which tab, and which panel a tab shows.

#include "desktop/docking/panel_tab.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dock_fixtures.h"

namespace tavelu::desktop {
namespace {

using testing::panel;

// A tab is derived from a panel definition, compared and ordered, then resolved back to a panel
// id, and these tests follow that round trip. A plugin tab carries only a 32-bit hash of its
// panel's id, so the hash values are fixed here: another hash would give the same plugin a
// different tab. Built-in tabs are identified by kind alone, and the key they carry has no effect.
TEST(PanelTab, KeysAreFnv1aOfTheId) {
  // The FNV-1a 32-bit test vectors of the hash's published reference.
  EXPECT_EQ(fnv1a_32(""), 0x811C9DC5u);
  EXPECT_EQ(fnv1a_32("a"), 0xE40C292Cu);
  // Several bytes in a row check that the running hash is carried from one byte to the next.
  EXPECT_EQ(fnv1a_32("foobar"), 0xBF9CF968u);
  EXPECT_EQ(panel_tab_for_definition(panel("")), plugin_tab(0x811C9DC5u));
  EXPECT_EQ(panel_tab_for_definition(panel("a")), plugin_tab(0xE40C292Cu));
}

TEST(PanelTab, DefinitionsBecomeTheirKind) {
  struct Case {
    const char* id;
    // No name and an unrecognised name must give the same result, a plugin tab keyed by the id.
    // The last three rows share the id "a" to show that.
    std::optional<std::string> builtin;
    PanelTab expected;
  };
  const std::vector<Case> cases = {
      {"canvas", "canvas", builtin_tab(PanelKind::canvas)},
      {"toolbox", "tools", builtin_tab(PanelKind::tools)},
      {"tool-options", "tool_options", builtin_tab(PanelKind::tool_options)},
      {"color", "color", builtin_tab(PanelKind::color)},
      {"brush", "brush", builtin_tab(PanelKind::brush)},
      {"navigator", "navigator", builtin_tab(PanelKind::navigator)},
      {"layers", "layers", builtin_tab(PanelKind::layers)},
      {"compositing.nodes", "nodes", builtin_tab(PanelKind::nodes)},
      {"workflows.editor", "workflow", builtin_tab(PanelKind::workflow)},
      // The kind comes from `builtin`, never from the id.
      {"my.canvas", "canvas", builtin_tab(PanelKind::canvas)},
      // Case-sensitive, and a name of no kind counts as none.
      {"a", "Canvas", plugin_tab(0xE40C292Cu)},
      {"a", "palette", plugin_tab(0xE40C292Cu)},
      {"a", std::nullopt, plugin_tab(0xE40C292Cu)},
  };
  for (const Case& c : cases) {
    // The id alone would not tell the rows for "a" apart in a failure message.
    SCOPED_TRACE(std::string(c.id) + " " + c.builtin.value_or("(none)"));
    EXPECT_EQ(panel_tab_for_definition(panel(c.id, c.builtin)), c.expected);
  }
}

TEST(PanelTab, TheKeyCountsOnlyForPluginTabs) {
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ((PanelTab{PanelKind::layers, 1}), (PanelTab{PanelKind::layers, 2}));
  EXPECT_NE(plugin_tab(1), plugin_tab(2));
  EXPECT_NE(plugin_tab(0), builtin_tab(PanelKind::canvas));
  // The ordering has to agree with equality: if it looked at the key of a built-in tab, an ordered
  // container could hold the layers tab twice.
  const PanelTabLess less;
  EXPECT_FALSE(less(PanelTab{PanelKind::layers, 1}, PanelTab{PanelKind::layers, 2}));
  EXPECT_TRUE(less(plugin_tab(1), plugin_tab(2)));
}

TEST(PanelTab, ATabShowsTheFirstPanelInIdOrder) {
  PanelTable panels = testing::builtin_panels();
  // "costarring" and "liquid" have the same FNV-1a hash.
  ASSERT_EQ(fnv1a_32("costarring"), fnv1a_32("liquid"));
  // Added in reverse id order, so that returning "costarring" proves the choice follows the id and
  // not the order of registration.
  testing::add_plugin_panel(panels, "liquid");
  testing::add_plugin_panel(panels, "costarring");
  EXPECT_EQ(panel_id_of_tab(panels, plugin_tab(fnv1a_32("liquid"))), "costarring");
  EXPECT_EQ(panel_id_of_tab(panels, builtin_tab(PanelKind::tools)), "toolbox");
  EXPECT_EQ(panel_id_of_tab(panels, builtin_tab(PanelKind::nodes)), "compositing.nodes");
  // A tab whose panel is not registered yields no id, and an empty table yields none even for the
  // canvas.
  EXPECT_EQ(panel_id_of_tab(panels, plugin_tab(7)), std::nullopt);
  EXPECT_EQ(panel_id_of_tab(PanelTable{}, builtin_tab(PanelKind::canvas)), std::nullopt);
}

// The id depends on both the text and the tab, so one tab can appear in two widgets, and two
// plugin tabs in one widget, without sharing an id. For built-in tabs the key is left out, as it
// is in equality.
TEST(PanelTab, ToolkitIdsTellTabsApart) {
  const std::uint32_t layers = tab_text_id("group-tabs", builtin_tab(PanelKind::layers));
  EXPECT_EQ(layers, tab_text_id("group-tabs", PanelTab{PanelKind::layers, 99}));
  EXPECT_NE(layers, tab_text_id("group-grip", builtin_tab(PanelKind::layers)));
  EXPECT_NE(layers, tab_text_id("group-tabs", builtin_tab(PanelKind::brush)));
  EXPECT_NE(tab_text_id("group-tabs", plugin_tab(1)), tab_text_id("group-tabs", plugin_tab(2)));
}

}  // namespace
}  // namespace tavelu::desktop
