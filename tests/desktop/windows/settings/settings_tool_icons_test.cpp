// The Tools Icons block: hiding a tool, moving one, when the block counts
// as modified, the block found by its setting paths, and the tools it lists
// over the plugins the program ships.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "../../app/app_fixture.h"
#include "support/frame_text.h"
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

// The names the block's rows show, top to bottom: the texts of the names'
// column under the block's heading (glyphs start a point apart).
Ids listed_tool_names(const std::vector<test::DrawnText>& texts) {
  const std::optional<test::DrawnText> heading = test::find_drawn_text(texts, "Tools Icons");
  if (!heading) return {};
  const std::optional<test::DrawnText> move = test::find_drawn_text(texts, "Move Tool");
  if (!move) return {};
  std::vector<test::DrawnText> column;
  for (const test::DrawnText& text : texts)
    if (text.min.y > heading->max.y && std::abs(text.min.x - move->min.x) < 3) column.push_back(text);
  std::stable_sort(column.begin(), column.end(),
                   [](const test::DrawnText& a, const test::DrawnText& b) { return a.min.y < b.min.y; });
  Ids names;
  for (const test::DrawnText& text : column) names.push_back(text.text);
  return names;
}

// Ctrl+Comma, the block's path typed into the search: the plugin tools of
// each group before the built-ins of that group, a built-in only while a
// loaded plugin provides its action.
TEST(SettingsToolIcons, TheBlockListsTheToolsByGroup) {
  const struct {
    const char* name;
    const char* disabled;  // a plugin left out, or none
    Ids names;
  } cases[] = {
      {"every plugin", nullptr,
       {"Brush Tool", "Move Tool", "Eraser", "Rectangular Marquee", "Elliptical Marquee", "Lasso", "Polygonal Lasso",
        "Magic Wand", "Flood Fill", "Gradient", "Eyedropper", "Hand", "Zoom"}},
      {"without the fill and gradient plugin", "native_paint",
       {"Brush Tool", "Move Tool", "Eraser", "Rectangular Marquee", "Elliptical Marquee", "Lasso", "Polygonal Lasso",
        "Magic Wand", "Eyedropper", "Hand", "Zoom"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AppHarness harness(std::string("settings-tool-list-") + c.name[0]);
    if (c.disabled != nullptr) {
      std::filesystem::create_directories(harness.config);
      std::ofstream(harness.config / "settings.json")
          << R"({"version": 1, "plugins": {"disabled": [")" << c.disabled << R"("]}})";
    }
    App& app = harness.start();
    harness.frames(2);
    if (c.disabled != nullptr) {
      ASSERT_FALSE(app.runtime->registry.actions.contains("layer.gradient"));
    }
    harness.ui.tap(ui::Key::Comma, ui::Modifiers{.ctrl = true});
    harness.frames(3);
    ASSERT_TRUE(app.settings_window.open);
    const std::vector<test::DrawnText> opened = test::drawn_texts(harness.ui);
    const auto search = std::find_if(opened.begin(), opened.end(), [](const test::DrawnText& text) {
      return text.text.starts_with("Search settings");
    });
    ASSERT_NE(search, opened.end());
    harness.ui.click(search->centre());
    harness.frames(3);
    harness.ui.type("ui.tool_order");
    harness.frames(3);
    EXPECT_EQ(listed_tool_names(test::drawn_texts(harness.ui)), c.names);
  }
}

}  // namespace
}  // namespace tavelu::desktop
