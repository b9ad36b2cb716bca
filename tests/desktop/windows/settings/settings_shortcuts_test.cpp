// The settings window's shortcut rows: search text, modified, and what
// Apply Binding does with a text (unbinding, refusals, a conflict), the
// search texts kept until the keymap or the language changes, and a draft
// that does not parse refused in the interface's language.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../../app/app_fixture.h"
#include "../../app/language_files.h"
#include "configuration/command_table.h"
#include "configuration/keymap.h"
#include "desktop/windows/settings/settings_search.h"
#include "desktop/windows/settings/settings_shortcuts.h"
#include "support/frame_text.h"

namespace tavelu::desktop {
namespace {

// Checks shortcut rows at two levels: first the functions that build search texts and apply a
// binding to a keymap, then the real window driven by keys and clicks. A row is the command's
// index in the built-in table, and that same index addresses the keymap's bindings and both lists
// of the search cache. Applying a binding returns either a new keymap or a refusal, and the last
// test follows such refusals to the text drawn on screen in three languages.
std::size_t row_of(std::string_view id) { return configuration::builtin_command_index(id).value(); }

TEST(SettingsShortcuts, RowsAreFoundByShortcutAndMarkedWhenChanged) {
  const configuration::Keymap keymap = configuration::default_keymap();
  const std::size_t save = row_of("file.save");
  EXPECT_TRUE(settings_query_matches("Ctrl+S", shortcut_row_search_text(keymap, save), false));
  EXPECT_TRUE(settings_query_matches("keybindings", shortcut_row_search_text(keymap, save), false));
  EXPECT_FALSE(shortcut_row_modified(keymap, save));
  // Blank text means unbind and is not refused as a parse error. The result is a new keymap, so
  // the default one stays available for comparison.
  auto unbound = keymap_with_binding(keymap, save, "  ");
  ASSERT_TRUE(unbound.ok());
  EXPECT_TRUE(unbound->bindings[save].empty());
  EXPECT_TRUE(shortcut_row_modified(*unbound, save));
  // The text does not carry the changed state; the caller passes it as the last argument.
  EXPECT_TRUE(settings_query_matches("@modified", shortcut_row_search_text(*unbound, save), true));
}

TEST(SettingsShortcuts, ApplyBindingTexts) {
  const configuration::Keymap keymap = configuration::default_keymap();
  const std::size_t redo = row_of("edit.redo");
  struct Case {
    const char* text;
    bool ok;
    // Pieces looked for separately in the refusal; left empty where the binding is accepted.
    std::vector<std::string> message_parts;
  };
  // The first text is free and parses. The others are refused for different reasons: two regular
  // keys, a reserved shortcut, and one that another command already holds.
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
    // Ends the test on a mismatch, so error() below is not read from a result that succeeded.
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
  // The address is kept to tell a reused cache from a rebuilt one, since equal texts alone would
  // not show the difference. It is not used after the keymap changes, when the slot may hold
  // another object.
  const ShortcutSearchCache* first = &shortcut_search_cache(slot, keymap, i18n::Language::en);
  EXPECT_EQ(&shortcut_search_cache(slot, keymap, i18n::Language::en), first) << "same keymap, same texts";
  // Assigned into the same variable, so the keymap's address stays the same and the cache has to
  // notice the changed contents.
  keymap = keymap_with_binding(keymap, redo, "Ctrl+Alt+Shift+F9").value();
  // The first round changes just the keymap against the cached state, the second just the
  // language.
  const struct {
    i18n::Language language;
  } cases[] = {{i18n::Language::en}, {i18n::Language::ja}};
  for (const auto& c : cases) {
    const ShortcutSearchCache& cache = shortcut_search_cache(slot, keymap, c.language);
    // One text per command keeps the row index valid for the cache.
    ASSERT_EQ(cache.texts.size(), configuration::command_table().size());
    EXPECT_TRUE(settings_query_matches("ctrl+alt+shift+f9", cache.texts[redo], cache.modified[redo]));
    EXPECT_TRUE(cache.modified[redo]);
    EXPECT_FALSE(cache.modified[row_of("file.save")]);
  }
}

// In a translated interface, drafts that do not parse typed into the
// editor of "Save Project" and applied: each refusal reads in the
// interface's language, the unknown key as it was typed.
TEST(SettingsShortcuts, ADraftThatDoesNotParseIsRefusedInTheInterfaceLanguage) {
  struct Draft {
    const char* text;
    // The English message, which is also the key for looking up its translation.
    const char* pattern;
  };
  const Draft drafts[] = {
      {"Ctrl+Foo", "Unknown Key: {}"},
      {"F30", "Function Keys Range from F1 to F24"},
      {"Num12", "Numpad Keys Range from Num0 to Num9"},
      {"Ctrl+Ctrl+A", "Duplicate Modifier"},
      {"A+B", "Only One Regular Key per Shortcut"},
  };
  for (const char* code : {"ja", "zh-CN", "ko"}) {
    SCOPED_TRACE(code);
    const json::Value texts = language_file(code);
    // Built anew for each language, so no open editor or typed draft carries over.
    AppHarness harness("settings-shortcut-refusal");
    start_in_language(harness, code);
    // Presses and releases the key, then runs frames so that the interface has handled it before
    // the next step.
    const auto press = [&](ui::Key key, ui::Modifiers modifiers) {
      harness.ui.key(key, true, modifiers);
      harness.ui.key(key, false, ui::Modifiers{}, false, 1);
      harness.frames(3);
    };
    // The Preferences shortcut; the search box takes the typing.
    press(ui::Key::Comma, ui::Modifiers{.ctrl = true});
    harness.ui.type("file.save");
    harness.frames(3);
    // A drawn text below the row's path label.
    const auto below_path = [&](const std::string& text) -> std::optional<test::DrawnText> {
      // Read again on each call, because opening the editor and showing a refusal change what is
      // drawn and where.
      const std::vector<test::DrawnText> drawn = test::drawn_texts(harness.ui);
      const std::optional<test::DrawnText> path = test::find_drawn_text(drawn, "keybindings.file.save");
      if (!path) return std::nullopt;
      // Requiring a position under the label keeps the same word drawn higher in the window from
      // being picked.
      for (const test::DrawnText& each : drawn)
        if (each.text == text && each.min.y > path->max.y) return each;
      return std::nullopt;
    };
    const std::optional<test::DrawnText> edit = below_path(translated_text(texts, "Edit"));
    ASSERT_TRUE(edit.has_value());
    harness.ui.click(edit->centre());
    harness.frames(3);
    // What the field shows at the moment, starting with the default shortcut. The field is located
    // by this text, so it must follow each draft: the second round looks for "Ctrl+Foo", which
    // also requires a refused draft to stay in the field.
    std::string in_field = "Ctrl+S";
    for (const Draft& draft : drafts) {
      SCOPED_TRACE(draft.text);
      const std::optional<test::DrawnText> field = below_path(in_field);
      ASSERT_TRUE(field.has_value()) << in_field;
      harness.ui.click(field->centre());
      harness.frames(2);
      // Selects the old text so that typing replaces it; otherwise the drafts would run together.
      press(ui::Key::A, ui::Modifiers{.ctrl = true});
      harness.ui.type(draft.text);
      harness.frames(3);
      in_field = draft.text;
      const std::optional<test::DrawnText> apply = below_path(translated_text(texts, "Apply Binding"));
      ASSERT_TRUE(apply.has_value());
      harness.ui.click(apply->centre());
      harness.frames(3);
      std::string message = translated_text(texts, draft.pattern);
      // Without a translation the English text would be expected below, and the check would say
      // nothing about the language.
      ASSERT_NE(message, draft.pattern) << "no translation";
      // Puts the unknown key in the placeholder, spelled as typed: "Unknown Key: {}" would become
      // "Unknown Key: Foo". Messages without a placeholder stay as they are.
      if (const std::size_t slot = message.find("{}"); slot != std::string::npos) message.replace(slot, 2, "Foo");
      EXPECT_TRUE(test::find_drawn_text(test::drawn_texts(harness.ui), message).has_value()) << message;
    }
  }
}

}  // namespace
}  // namespace tavelu::desktop
