// The settings window's shortcut rows: search text, modified, and what
// Apply Binding does with a text (unbinding, refusals, a conflict), and
// the search texts kept until the keymap or the language changes.

#include <gtest/gtest.h>

#include <memory>

#include "configuration/command_table.h"
#include "configuration/keymap.h"
#include "desktop/windows/settings/settings_search.h"
#include "desktop/windows/settings/settings_shortcuts.h"

namespace tavelu::desktop {
namespace {

std::size_t row_of(std::string_view id) { return configuration::builtin_command_index(id).value(); }

TEST(SettingsShortcuts, RowsAreFoundByShortcutAndMarkedWhenChanged) {
  const configuration::Keymap keymap = configuration::default_keymap();
  const std::size_t save = row_of("file.save");
  EXPECT_TRUE(settings_query_matches("Ctrl+S", shortcut_row_search_text(keymap, save), false));
  EXPECT_TRUE(settings_query_matches("keybindings", shortcut_row_search_text(keymap, save), false));
  EXPECT_FALSE(shortcut_row_modified(keymap, save));
  auto unbound = keymap_with_binding(keymap, save, "  ");
  ASSERT_TRUE(unbound.ok());
  EXPECT_TRUE(unbound->bindings[save].empty());
  EXPECT_TRUE(shortcut_row_modified(*unbound, save));
  EXPECT_TRUE(settings_query_matches("@modified", shortcut_row_search_text(*unbound, save), true));
}

TEST(SettingsShortcuts, ApplyBindingTexts) {
  const configuration::Keymap keymap = configuration::default_keymap();
  const std::size_t redo = row_of("edit.redo");
  struct Case {
    const char* text;
    bool ok;
    std::vector<std::string> message_parts;
  };
  const Case cases[] = {
      {"Ctrl+Alt+Shift+F9", true, {}},
      {"Ctrl+K+J", false, {"Only One Regular Key per Shortcut"}},
      {"Alt+F4", false, {"Alt+F4 Is Reserved by the Window Manager"}},
      // Ctrl+Z belongs to Undo: the message names the shortcut and both.
      {"Ctrl+Z", false, {"Ctrl+Z", " Conflicts between ", "Undo", "Redo"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto result = keymap_with_binding(keymap, redo, c.text);
    ASSERT_EQ(result.ok(), c.ok) << (result.ok() ? std::string() : result.error());
    if (!c.ok) {
      for (const std::string& part : c.message_parts) EXPECT_NE(result.error().text().find(part), std::string::npos) << result.error();
    }
  }
}


TEST(SettingsShortcuts, SearchTextsFollowTheKeymapAndTheLanguage) {
  configuration::Keymap keymap = configuration::default_keymap();
  const std::size_t redo = row_of("edit.redo");
  std::shared_ptr<ShortcutSearchCache> slot;
  const ShortcutSearchCache* first = &shortcut_search_cache(slot, keymap, i18n::Language::en);
  EXPECT_EQ(&shortcut_search_cache(slot, keymap, i18n::Language::en), first) << "same keymap, same texts";
  keymap = keymap_with_binding(keymap, redo, "Ctrl+Alt+Shift+F9").value();
  const struct {
    i18n::Language language;
  } cases[] = {{i18n::Language::en}, {i18n::Language::ja}};
  for (const auto& c : cases) {
    const ShortcutSearchCache& cache = shortcut_search_cache(slot, keymap, c.language);
    ASSERT_EQ(cache.texts.size(), configuration::command_table().size());
    EXPECT_TRUE(settings_query_matches("ctrl+alt+shift+f9", cache.texts[redo], cache.modified[redo]));
    EXPECT_TRUE(cache.modified[redo]);
    EXPECT_FALSE(cache.modified[row_of("file.save")]);
  }
}

}  // namespace
}  // namespace tavelu::desktop
