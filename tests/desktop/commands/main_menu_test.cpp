// The command menus' tables with and without the catalog commands that add
// items, and the layout name check behind "Save New Layout".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "configuration/keymap.h"
#include "desktop/commands/main_menu.h"

namespace tavelu::desktop {
namespace {

// Builds the command menus from a keymap and compares each menu's command codes, in order, with a
// fixed list. ids_of takes the first menu with the given title; when there is none it records a
// failure and returns an empty list, so the test goes on. plugin() makes the catalog commands that
// one test appends to the default keymap before building the menus again. The layout name test
// stands apart and calls only is_valid_layout_name.
std::vector<std::uint32_t> ids_of(const std::vector<CommandMenu>& menus, std::string_view title) {
  for (const CommandMenu& menu : menus)
    if (menu.title == title) {
      std::vector<std::uint32_t> ids;
      for (const MenuItem& item : menu.items) ids.push_back(item.command);
      return ids;
    }
  ADD_FAILURE() << "no menu " << title;
  return {};
}

// The action text fills the first three fields, the first with "plugin." before it; the code is
// what the menus are compared by.
configuration::PluginCommand plugin(std::string action, std::uint32_t code) {
  return configuration::PluginCommand{"plugin." + action, action, action, std::nullopt, code};
}

TEST(MainMenu, FiveCommandMenusInOrder) {
  const std::vector<CommandMenu> menus = command_menus(configuration::default_keymap());
  // The titles and items below are read by index, so a wrong count has to stop the test.
  ASSERT_EQ(menus.size(), 5u);
  const char* titles[] = {"File", "Edit", "Image", "View", "Workspace"};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(menus[i].title, titles[i]);
  EXPECT_EQ(ids_of(menus, "File"), (std::vector<std::uint32_t>{1, 2, 3, 7, 4}));
  EXPECT_EQ(ids_of(menus, "View"), (std::vector<std::uint32_t>{40, 41, 85, 86, 10130, 10131, 69}));
  EXPECT_EQ(ids_of(menus, "Workspace"), (std::vector<std::uint32_t>{50, 93, 10121, 10122, 10123}));
  EXPECT_EQ(ids_of(menus, "Edit").size(), 24u);
  EXPECT_EQ(menus[0].items[1].label, "Open…");
}

TEST(MainMenu, CatalogCommandsAddImageAndViewItems) {
  const std::vector<std::uint32_t> plain = {10173, 10144, 10145, 10174, 10166, 10167, 10168, 10169, 10170};
  EXPECT_EQ(ids_of(command_menus(configuration::default_keymap()), "Image"), plain);

  configuration::Keymap keymap = configuration::default_keymap();
  // The order is mixed on purpose of the checks: Liquify comes before the resolution here but
  // after it in Image, while View keeps this order. "canvas.other" must reach neither menu.
  const std::vector<configuration::PluginCommand> added = {
      plugin("view.selection_overlay", 0x80000004), plugin("canvas.liquify.open", 0x80000002),
      plugin("canvas.resolution", 0x80000001), plugin("view.selection_edges", 0x80000003),
      plugin("canvas.other", 0x80000005)};
  for (const auto& command : added) {
    // Each plugin command gets an entry in bindings as well, here an empty one, so the two lists
    // grow in step.
    keymap.plugin_commands.push_back(command);
    keymap.bindings.emplace_back();
  }
  const std::vector<CommandMenu> menus = command_menus(keymap);
  std::vector<std::uint32_t> image = plain;
  // The expected list is 10173, 0x80000001, 10144 and so on to 10170, then 0x80000002: the
  // resolution goes second, Liquify last.
  image.insert(image.begin() + 1, 0x80000001);
  image.push_back(0x80000002);
  EXPECT_EQ(ids_of(menus, "Image"), image);
  const std::vector<std::uint32_t> view = ids_of(menus, "View");
  // Seven default items plus the two selection views; a ninth entry must exist before view[8] is
  // read.
  ASSERT_EQ(view.size(), 9u);
  // Appended in the order of the command rows.
  EXPECT_EQ(view[7], 0x80000004u);
  EXPECT_EQ(view[8], 0x80000003u);
}

TEST(MainMenu, LayoutNames) {
  struct Case {
    std::string name;
    bool valid;
  };
  // Blanks are refused at either end but allowed inside, and control characters are refused
  // anywhere. "dio" is a separate literal after \x7F and \x85 because "d" is a hex digit and would
  // be read into the escape. The last case begins with the ideographic space, three bytes that
  // count as a blank.
  const Case cases[] = {
      {"", false},
      {" Studio", false},
      {"Studio ", false},
      {"Stu\tdio", false},
      {"Stu\x7F" "dio", false},
      {"Stu\xC2\x85" "dio", false},
      {std::string(65, 'a'), false},
      {std::string(64, 'a'), true},
      {"Studio Left", true},
      {"\xE6\x88\x91\xE7\x9A\x84", true},
      {"\xE3\x80\x80Studio", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(is_valid_layout_name(c.name), c.valid);
  }
  // 64 characters of three bytes each still fit.
  std::string wide;
  // This makes 192 bytes. A limit of 64 bytes would already refuse the 22nd character, at 66
  // bytes, so the check has to count characters; the 65th is one too many.
  for (int i = 0; i < 64; ++i) wide += "\xE6\x88\x91";
  EXPECT_TRUE(is_valid_layout_name(wide));
  EXPECT_FALSE(is_valid_layout_name(wide + "\xE6\x88\x91"));
}

}  // namespace
}  // namespace tavelu::desktop
