// The plugin rows' rules: which ids can be switched, the state words in the
// search text, and when a restart is asked for.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "configuration/new_canvas_preferences.h"
#include "desktop/windows/settings/settings_blocks.h"
#include "desktop/windows/settings/settings_plugins.h"
#include "desktop/windows/settings/settings_search.h"

namespace tavelu::desktop {
namespace {

// Core ids are switchable too, so the two answers are independent. The other ids probe the
// accepted form: lower case letters, dots, hyphens, digits and underscores pass, while a capital,
// a space or an empty id does not, and 96 characters is the longest length accepted.
TEST(SettingsPlugins, WhichIdsCanBeSwitched) {
  const struct {
    std::string id;
    bool core;
    bool switchable;
  } cases[] = {
      {"core", true, true},          {"painting", true, true},  {"workbench", true, true},
      {"canvas", false, true},       {"my.plugin-2_x", false, true}, {"Canvas", false, false},
      {"", false, false},            {std::string(96, 'a'), false, true}, {std::string(97, 'a'), false, false},
      {"sp ace", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(is_core_plugin(c.id), c.core);
    EXPECT_EQ(plugin_id_switchable(c.id), c.switchable);
  }
}

TEST(SettingsPlugins, SearchTextAndRestart) {
  const json::Value failed = json::Value{{"id", "broken"}, {"name", "Broken Thing"}, {"status", "failed"},
                                         {"error", "missing symbol"}};
  const std::string text = plugin_row_search_text(failed);
  EXPECT_TRUE(settings_query_matches("failed", text, false));
  // The words are found in different places: "broken" in the id and name, "symbol" in the error,
  // and "plugins" in none of the row's own values.
  EXPECT_TRUE(settings_query_matches("plugins broken symbol", text, false));
  EXPECT_FALSE(settings_query_matches("loaded", text, false));
  EXPECT_STREQ(plugin_state_word("blocked"), "Blocked");
  EXPECT_STREQ(plugin_state_word("loaded"), "Loaded");

  const std::vector<std::string> none;
  const std::vector<std::string> canvas{"canvas"};
  // A restart is needed when the id is in exactly one of the two lists. In both or in neither,
  // nothing has changed for it, and swapping the lists gives the same answer.
  EXPECT_TRUE(plugin_restart_required("canvas", canvas, none));
  EXPECT_FALSE(plugin_restart_required("canvas", canvas, canvas));
  EXPECT_TRUE(plugin_restart_required("canvas", none, canvas));
  EXPECT_FALSE(plugin_restart_required("canvas", none, none));
}

TEST(SettingsBlocks, TheirSearchTexts) {
  const configuration::NewCanvasPreferences presets = configuration::default_canvas_presets();
  const std::string text = canvas_presets_search_text(presets);
  // The queries mix setting ids, a preset's name and a heading, so the text must carry all three
  // kinds.
  for (const char* query : {"new_canvas.presets", "new_canvas.default_preset", "illustration", "Presets"})
    EXPECT_TRUE(settings_query_matches(query, text, false)) << query;
  // With false as the last argument, "@modified" finds nothing in the block's text.
  EXPECT_FALSE(settings_query_matches("@modified", text, false));
  EXPECT_TRUE(settings_query_matches("布局", panel_layout_search_text, false));
  EXPECT_FALSE(settings_query_matches("@modified", panel_layout_search_text, false));
}

}  // namespace
}  // namespace tavelu::desktop
