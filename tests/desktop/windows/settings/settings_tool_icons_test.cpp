// The Tools Icons block: hiding a tool, moving one, when the block counts
// as modified, and the block found by its setting paths.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../app/app_fixture.h"
#include "desktop/actions/frame_state.h"
#include "desktop/windows/settings/settings_tool_icons.h"
#include "desktop/windows/settings/settings_window.h"

namespace tavelu::desktop {
namespace {

using Ids = std::vector<std::string>;

TEST(SettingsToolIcons, HidingRemovesEveryOccurrenceAndAddsOnce) {
  const struct {
    Ids hidden;
    const char* id;
    bool hide;
    Ids expected;
  } cases[] = {
      {{}, "fill", true, {"fill"}},
      {{"fill", "move", "fill"}, "fill", true, {"move", "fill"}},
      {{"fill", "move", "fill"}, "fill", false, {"move"}},
      {{"move"}, "gradient", false, {"move"}},
  };
  for (const auto& c : cases) {
    Ids hidden = c.hidden;
    set_tool_hidden(hidden, c.id, c.hide);
    EXPECT_EQ(hidden, c.expected) << c.id << ' ' << c.hide;
  }
}

TEST(SettingsToolIcons, MovingStopsAtTheEnds) {
  const Ids order{"move", "fill", "gradient"};
  const struct {
    std::size_t index;
    bool up;
    bool moved;
    Ids expected;
  } cases[] = {
      {0, true, false, order},
      {2, false, false, order},
      {1, true, true, {"fill", "move", "gradient"}},
      {1, false, true, {"move", "gradient", "fill"}},
      {5, true, false, order},
  };
  for (const auto& c : cases) {
    Ids moved = order;
    EXPECT_EQ(move_tool_entry(moved, c.index, c.up), c.moved) << c.index << ' ' << c.up;
    EXPECT_EQ(moved, c.expected);
  }
}

TEST(SettingsToolIcons, ModifiedWhenEitherListDiffers) {
  const configuration::Appearance defaults;
  const struct {
    Ids order;
    Ids hidden;
    bool modified;
  } cases[] = {
      {{}, {}, false},
      {{"fill"}, {}, true},
      {{}, {"fill"}, true},
  };
  for (const auto& c : cases) {
    configuration::Appearance working;
    working.tool_order = c.order;
    working.hidden_tools = c.hidden;
    EXPECT_EQ(tool_icons_modified(working, defaults), c.modified);
  }
}

TEST(SettingsToolIcons, TheBlockIsFoundByItsPathsAndModifiedFilter) {
  AppHarness harness("settings-tool-icons");
  App& app = harness.start();
  harness.frames(2);
  const struct {
    const char* query;
    bool hide_fill;
    std::uint64_t shown;
  } cases[] = {
      {"ui.tool_order", false, 1},
      {"ui.hidden_tools 图标", false, 1},
      {"ui.tool_order @modified", false, 0},
      {"ui.tool_order @modified", true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    app.settings.ui.hidden_tools = c.hide_fill ? Ids{"fill"} : Ids{};
    // Set before the search box takes the focus, as typing would.
    open_settings_window(app, 0);
    app.actions.settings.search = c.query;
    harness.frames(2);
    EXPECT_EQ(app.settings_window.match_count, c.shown);
    close_settings_window(app);
    harness.frames(1);
  }
}

}  // namespace
}  // namespace tavelu::desktop
