// The command menus over the keymap of a real App: the catalog commands
// of the built-in plugins add their items to Image and View.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "desktop/app/app_fixture.h"
#include "desktop/commands/main_menu.h"

namespace tavelu::desktop {
namespace {

std::vector<std::string> labels_of(const std::vector<CommandMenu>& menus, std::string_view title) {
  std::vector<std::string> labels;
  for (const CommandMenu& menu : menus)
    if (menu.title == title)
      for (const MenuItem& item : menu.items) labels.push_back(std::string(item.label));
  return labels;
}

bool holds(const std::vector<std::string>& labels, std::string_view label) {
  return std::find(labels.begin(), labels.end(), label) != labels.end();
}

TEST(MainMenuCatalog, TheBuiltInPluginsCommandsAddTheirItems) {
  AppHarness harness("main-menu-catalog");
  App& app = harness.start();
  const std::vector<CommandMenu> menus = command_menus(app.settings.keybindings);
  const auto image = labels_of(menus, "Image"), view = labels_of(menus, "View");
  EXPECT_TRUE(holds(image, "Set Document Resolution")) << ::testing::PrintToString(image);
  EXPECT_TRUE(holds(image, "Multi-layer Liquify\u2026")) << ::testing::PrintToString(image);
  EXPECT_TRUE(holds(view, "Show or Hide Selection Edges")) << ::testing::PrintToString(view);
  EXPECT_TRUE(holds(view, "Toggle Selection Mask Preview")) << ::testing::PrintToString(view);
  // Where the menu bar shows them: the resolution second, Liquify last, the
  // two selection views after the seven view items in the command rows' order.
  ASSERT_EQ(image.size(), 11u) << ::testing::PrintToString(image);
  EXPECT_EQ(image[1], "Set Document Resolution");
  EXPECT_EQ(image.back(), "Multi-layer Liquify\u2026");
  ASSERT_EQ(view.size(), 9u) << ::testing::PrintToString(view);
  EXPECT_EQ(view[6], "Toggle Panels");
  EXPECT_EQ(view[7], "Show or Hide Selection Edges");
  EXPECT_EQ(view[8], "Toggle Selection Mask Preview");
}

}  // namespace
}  // namespace tavelu::desktop
