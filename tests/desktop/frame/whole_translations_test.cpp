// What a user of a translated interface reads where a placeholder pattern
// once half translated a text: the command palette's rows, the status line
// of a message in English and Free Transform on an empty layer. Each text
// is drawn translated whole, as the language file says, or in English whole;
// a status the program composes (a screenshot saved, a file that does not
// read, shortcuts refused) is its pattern's translation with the values in
// their own words.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "../app/app_fixture.h"
#include "../app/language_files.h"
#include "configuration/command_table.h"
#include "desktop/app/desktop_action.h"
#include "desktop/commands/command_search.h"
#include "support/frame_text.h"

namespace tavelu::desktop {
namespace {

constexpr const char* interface_languages[] = {"zh-CN", "ja", "ko"};

std::vector<std::string> texts_of_frame(const test::HeadlessUi& ui) {
  std::vector<std::string> texts;
  for (const test::DrawnText& text : test::drawn_texts(ui)) texts.push_back(text.text);
  return texts;
}

bool drawn(const std::vector<std::string>& texts, const std::string& wanted) {
  for (const std::string& text : texts)
    if (text.find(wanted) != std::string::npos) return true;
  return false;
}

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The runs of two or more Latin letters of a text.
std::vector<std::string> latin_words(std::string_view text) {
  std::vector<std::string> words;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = at;
    while (end < text.size() && is_letter(text[end])) ++end;
    if (end - at >= 2) words.emplace_back(text.substr(at, end - at));
    at = end == at ? at + 1 : end;
  }
  return words;
}

// A text that is partly in the language (it holds kana, ideographs or
// Hangul) holds only the Latin words that the language's own texts use
// ("PNG", "Ctrl"); English alone is a text left in its own words.
std::vector<std::string> mixed_texts(const json::Value& language, const std::vector<std::string>& texts) {
  std::set<std::string> own_words;
  for (const auto& [key, value] : language.items())
    if (value.is_string())
      for (std::string& word : latin_words(value.get<std::string>())) own_words.insert(std::move(word));
  std::vector<std::string> mixed;
  for (const std::string& text : texts) {
    // Kana, ideographs and Hangul: UTF-8 lead bytes E3 to ED (U+3000 to U+DFFF).
    const bool translated = std::any_of(text.begin(), text.end(), [](char c) {
      const auto byte = static_cast<unsigned char>(c);
      return byte >= 0xE3 && byte <= 0xED;
    });
    if (!translated) continue;
    for (const std::string& word : latin_words(text))
      if (!own_words.contains(word)) {
        mixed.push_back(text);
        break;
      }
  }
  return mixed;
}

TEST(WholeTranslations, PaletteRowsOfPluginActions) {
  for (const char* code : interface_languages) {
    SCOPED_TRACE(code);
    AppHarness harness("whole-palette");
    harness.use_program_fonts();
    write_interface_language(harness.config, code);
    App& app = harness.start();
    harness.frames(3);
    const json::Value language = language_file(code);

    // The palette's shortcut, then the key let go with its modifiers.
    harness.ui.key(ui::Key::P, true, ui::Modifiers{.ctrl = true, .shift = true});
    harness.ui.key(ui::Key::P, false, ui::Modifiers{}, false, 1);
    harness.frames(3);
    ASSERT_TRUE(app.actions.dialogs.palette);
    harness.ui.type("png");
    harness.frames(3);
    const std::vector<std::string> texts = texts_of_frame(harness.ui);
    for (const char* title : {"Export transparent PNG", "Render canvas as PNG"}) {
      const std::string whole = translated_text(language, title);
      ASSERT_NE(whole, title);
      EXPECT_TRUE(drawn(texts, whole)) << whole;
    }
    for (const std::string& text : texts) EXPECT_EQ(text.find("@plugin/"), std::string::npos) << text;
  }
}

// Every row of the palette, down the whole list by the wheel.
TEST(WholeTranslations, NoPaletteRowMixesLanguages) {
  for (const char* code : interface_languages) {
    SCOPED_TRACE(code);
    AppHarness harness("whole-palette-rows");
    harness.use_program_fonts();
    write_interface_language(harness.config, code);
    App& app = harness.start();
    harness.frames(3);
    harness.ui.key(ui::Key::P, true, ui::Modifiers{.ctrl = true, .shift = true});
    harness.ui.key(ui::Key::P, false, ui::Modifiers{}, false, 1);
    harness.frames(3);
    ASSERT_TRUE(app.actions.dialogs.palette);
    ASSERT_GT(app.actions.dialogs.palette->ranked_rows.size(), 100u);
    const json::Value language = language_file(code);
    const std::string first_title =
        shown_row_title(app.settings.keybindings, app.actions.dialogs.palette->ranked_rows.front());
    const std::optional<test::DrawnText> first = test::find_drawn_text(test::drawn_texts(harness.ui), first_title);
    ASSERT_TRUE(first) << first_title;
    std::vector<std::string> seen, last;
    for (int step = 0; step < 1000; ++step) {
      std::vector<std::string> texts = texts_of_frame(harness.ui);
      if (texts == last) break;  // the list's end
      seen.insert(seen.end(), texts.begin(), texts.end());
      last = std::move(texts);
      harness.ui.move_pointer(first->centre());
      harness.ui.wheel(0, -3);
      harness.frames(2);
    }
    // The last row was reached.
    EXPECT_TRUE(drawn(seen, shown_row_title(app.settings.keybindings, app.actions.dialogs.palette->ranked_rows.back())));
    EXPECT_TRUE(drawn(seen, translated_text(language, "Export transparent PNG")));
    for (const std::string& text : mixed_texts(language, seen)) ADD_FAILURE() << text;
  }
}

// `pattern`'s translation with its "{}" replaced by `values` in order.
std::string filled(const json::Value& language, const std::string& pattern, const std::vector<std::string>& values) {
  std::string text = translated_text(language, pattern);
  std::size_t from = 0;
  for (const std::string& value : values) {
    const std::size_t at = text.find("{}", from);
    if (at == std::string::npos) break;
    text.replace(at, 2, value);
    from = at + value.size();
  }
  return text;
}

// The status line as drawn: the text right of its dot, in the view bar at
// the bottom of the canvas.
std::optional<test::DrawnText> drawn_status(const test::HeadlessUi& ui, std::string_view starting) {
  for (const test::DrawnText& text : test::drawn_texts(ui))
    if (text.text.starts_with(starting)) return text;
  return std::nullopt;
}

// The status line once it shows `shown` (characters of another script join
// the fonts between frames), after at most a few frames.
std::optional<test::DrawnText> status_once_drawn(AppHarness& harness, std::string_view shown) {
  for (int frame = 0; frame < 8; ++frame) {
    if (std::optional<test::DrawnText> status = drawn_status(harness.ui, shown)) return status;
    harness.frame();
  }
  return drawn_status(harness.ui, shown);
}

// A status that a pattern and its values make (a language file that does
// not read: its path and the reader's message) is the pattern's
// translation with the values in their own words; no other text mixes
// languages.
TEST(WholeTranslations, TheStatusLineOfALanguageFileThatDoesNotRead) {
  for (const char* code : interface_languages) {
    SCOPED_TRACE(code);
    AppHarness harness("whole-status");
    harness.use_program_fonts();
    write_interface_language(harness.config, code);
    std::filesystem::create_directories(harness.config / "locales");
    const std::filesystem::path broken = harness.config / "locales" / "ko.json";
    std::ofstream(broken) << "{\"Layers\": ";
    harness.start();
    harness.frames(3);
    const json::Value language = language_file(code);
    const std::string shown = filled(language, "Language Pack Not Loaded: {}", {broken.string() + ": "});
    const std::optional<test::DrawnText> status = drawn_status(harness.ui, shown);
    ASSERT_TRUE(status) << testing::PrintToString(texts_of_frame(harness.ui));
    std::vector<std::string> others;
    for (std::string& text : texts_of_frame(harness.ui))
      if (text != status->text) others.push_back(std::move(text));
    for (const std::string& text : mixed_texts(language, others)) ADD_FAILURE() << text;
  }
}

// A screenshot asked for as a menu entry does it: the status line says so
// in the interface's language, the path as it is.
TEST(WholeTranslations, TheStatusLineOfASavedScreenshot) {
  for (const char* code : interface_languages) {
    SCOPED_TRACE(code);
    AppHarness harness("whole-shot");
    harness.use_program_fonts();
    write_interface_language(harness.config, code);
    App& app = harness.start();
    harness.frames(3);
    const std::filesystem::path shot = harness.folder / "shot.png";
    ASSERT_TRUE(run_desktop_action(app, "ui.capture", json::Value{{"path", shot.string()}})) << app.status_text;
    const std::string shown = filled(language_file(code), "Screenshot Saved: {}", {shot.string()});
    // The writer is a thread of its own: frames until it is done.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!drawn_status(harness.ui, shown) && std::chrono::steady_clock::now() < deadline) {
      harness.frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const std::optional<test::DrawnText> status = drawn_status(harness.ui, shown);
    ASSERT_TRUE(status) << app.status_text << "\n" << testing::PrintToString(texts_of_frame(harness.ui));
    EXPECT_EQ(status->text, shown);
    EXPECT_TRUE(std::filesystem::exists(shot));
  }
}

// A workspace file that does not read at start: the reason is the reader's
// own, after the pattern's translation.
TEST(WholeTranslations, TheStatusLineOfAWorkspaceFileThatDoesNotRead) {
  for (const char* code : interface_languages) {
    SCOPED_TRACE(code);
    AppHarness harness("whole-workspace");
    harness.use_program_fonts();
    write_interface_language(harness.config, code);
    std::ofstream(harness.config / "workspace.json") << "{\"version\": 2, ";
    App& app = harness.start();
    harness.frames(3);
    ASSERT_TRUE(app.status_text.composed()) << app.status_text;
    const std::string reason = app.status_text.text().substr(std::string_view("Workspace File Not Loaded: ").size());
    const std::string shown = filled(language_file(code), "Workspace File Not Loaded: {}", {reason});
    const std::optional<test::DrawnText> status = drawn_status(harness.ui, shown);
    ASSERT_TRUE(status) << app.status_text << "\n" << testing::PrintToString(texts_of_frame(harness.ui));
    EXPECT_EQ(status->text, shown);
  }
}

TEST(WholeTranslations, FreeTransformOfAnEmptyLayer) {
  const std::string message = "Layer transform requires nontransparent pixels";
  for (const char* code : interface_languages) {
    SCOPED_TRACE(code);
    AppHarness harness("whole-transform");
    harness.use_program_fonts();
    write_interface_language(harness.config, code);
    App& app = harness.start();
    harness.frames(3);
    const json::Value language = language_file(code);
    ASSERT_TRUE(run_desktop_action(app, "canvas.new", json::Value{{"width", 64}, {"height", 48}})) << app.status_text;
    harness.frames(2);
    // Free Transform's shortcut on the canvas's one transparent layer.
    harness.ui.key(ui::Key::T, true, ui::Modifiers{.ctrl = true});
    harness.ui.key(ui::Key::T, false, ui::Modifiers{}, false, 1);
    harness.frames(3);
    ASSERT_TRUE(app.actions.dialogs.free_transform);
    // The window's messages are below its fields: down its body by the
    // wheel, reading each frame, until the message's words are drawn.
    const std::optional<test::DrawnText> title =
        test::find_drawn_text(test::drawn_texts(harness.ui), translated_text(language, "Free Transform"));
    ASSERT_TRUE(title);
    std::vector<std::string> seen;
    for (int step = 0; step < 40 && !drawn(seen, "transform requires"); ++step) {
      harness.ui.move_pointer(ImVec2(title->centre().x, title->max.y + 120));
      harness.ui.wheel(0, -2);
      harness.frames(2);
      for (std::string& text : texts_of_frame(harness.ui)) seen.push_back(std::move(text));
    }
    EXPECT_TRUE(drawn(seen, message));
    // The message's words, never after a translated "Layer"; the status
    // line too.
    for (const std::string& text : seen) {
      if (text.find("transform requires") != std::string::npos) {
        EXPECT_NE(text.find(message), std::string::npos) << text;
      }
    }
    for (const std::string& text : mixed_texts(language, seen)) ADD_FAILURE() << text;
  }
}

// The palette's shortcut, then the key let go with its modifiers.
void open_palette(AppHarness& harness) {
  harness.ui.key(ui::Key::P, true, ui::Modifiers{.ctrl = true, .shift = true});
  harness.ui.key(ui::Key::P, false, ui::Modifiers{}, false, 1);
  harness.frames(3);
}

// A settings.json of the interface's language with these shortcuts.
void write_shortcuts(const std::filesystem::path& config, std::string_view code, std::string_view keybindings) {
  std::ofstream(config / "settings.json") << R"({"version":1,"ui":{"language":")" << code << R"("},"keybindings":)"
                                          << keybindings << "}";
}

// Reload UI and Shortcuts, run from the palette, on a settings.json whose
// shortcuts do not read: the status line is the reader's message in the
// interface's language, the shortcut, the command id and the reader's own
// words as they are (also a message the reader writes in Chinese, in
// English too), the commands named as the interface names them.
TEST(WholeTranslations, TheStatusLineOfShortcutsThatDoNotRead) {
  const char* chinese_message = "需要对象、数组、字符串或版本号";
  // The zh-CN file gives it as a translation: through the catalog it would
  // be shown as its English key.
  ASSERT_EQ(translated_text(language_file("zh-CN"), "Expected an object, array, string or version number"),
            chinese_message);
  for (const char* code : {"en", "zh-CN", "ja", "ko"}) {
    SCOPED_TRACE(code);
    const json::Value language = language_file(code);
    const auto title = [&](const char* english) { return translated_text(language, english); };
    struct Case {
      const char* name;
      const char* keybindings;
      std::string shown;
    };
    // Bytes count in the document {"keybindings":...,"version":1} the
    // shortcuts are read from.
    const Case cases[] = {
        {"a shortcut another command holds", R"({"file.open":"Ctrl+S"})",
         filled(language, "{} Conflicts between {} and {}", {"Ctrl+S", title("Open Artwork"), title("Save Project")})},
        {"an unknown command", R"({"nosuch.command":"X"})", filled(language, "Unknown Command: {}", {"nosuch.command"})},
        {"a fraction", R"({"file.new":1.5})", filled(language, "settings.json at byte {}: {}", {"29", "Expected ,"})},
        {"too deep", R"({"file.new":[[[[[["x"]]]]]]})",
         filled(language, "settings.json at byte {}: {}", {"34", "Settings are nested too deeply"})},
        {"null", R"({"file.new":null})", filled(language, "settings.json at byte {}: {}", {"28", chinese_message})},
    };
    // Wide enough for the longest message whole on the status line.
    AppHarness harness("whole-reload", ImVec2(1800, 920));
    harness.use_program_fonts();
    write_interface_language(harness.config, code);
    App& app = harness.start();
    harness.frames(3);
    const std::size_t reload = *configuration::builtin_command_index("workspace.reload");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      write_shortcuts(harness.config, code, c.keybindings);
      open_palette(harness);
      ASSERT_TRUE(app.actions.dialogs.palette);
      harness.ui.type("Reload UI and Shortcuts");
      harness.frames(2);
      ASSERT_FALSE(app.actions.dialogs.palette->ranked_rows.empty());
      ASSERT_EQ(app.actions.dialogs.palette->ranked_rows.front(), reload);
      harness.ui.tap(ui::Key::Enter);
      harness.frames(3);
      ASSERT_FALSE(app.actions.dialogs.palette);
      const std::optional<test::DrawnText> status = status_once_drawn(harness, c.shown);
      ASSERT_TRUE(status) << app.status_text << "\n" << testing::PrintToString(texts_of_frame(harness.ui));
      EXPECT_EQ(status->text, c.shown);
    }
  }
}

// A shortcut typed into the Keyboard Shortcuts list that another command
// holds: the palette's message names the shortcut as it is and both
// commands as the interface does.
TEST(WholeTranslations, ThePaletteMessageOfAShortcutAnotherCommandHolds) {
  for (const char* code : interface_languages) {
    SCOPED_TRACE(code);
    AppHarness harness("whole-palette-binding");
    harness.use_program_fonts();
    write_interface_language(harness.config, code);
    App& app = harness.start();
    harness.frames(3);
    const json::Value language = language_file(code);
    open_palette(harness);
    ASSERT_TRUE(app.actions.dialogs.palette);
    harness.ui.tap(ui::Key::Tab);
    harness.frames(2);
    ASSERT_TRUE(app.actions.dialogs.palette->listing_mode);
    harness.ui.type("Open Artwork");
    harness.frames(2);
    ASSERT_FALSE(app.actions.dialogs.palette->ranked_rows.empty());
    ASSERT_EQ(app.actions.dialogs.palette->ranked_rows.front(), *configuration::builtin_command_index("file.open"));
    harness.ui.tap(ui::Key::Enter);
    harness.frames(2);
    ASSERT_TRUE(app.actions.dialogs.palette->editor);
    // The field takes the keyboard in the frames after, its text selected:
    // typing replaces it.
    harness.frames(2);
    harness.ui.type("Ctrl+S");
    harness.frames(2);
    ASSERT_EQ(app.actions.dialogs.palette->editor->text, "Ctrl+S");
    harness.ui.tap(ui::Key::Enter);
    harness.frames(3);
    ASSERT_TRUE(app.actions.dialogs.palette);
    const std::string shown =
        filled(language, "{} Conflicts between {} and {}",
               {"Ctrl+S", translated_text(language, "Open Artwork"), translated_text(language, "Save Project")});
    const std::vector<std::string> texts = texts_of_frame(harness.ui);
    EXPECT_TRUE(test::find_drawn_text(test::drawn_texts(harness.ui), shown))
        << shown << "\n" << app.actions.dialogs.palette->status << "\n" << testing::PrintToString(texts);
    for (const std::string& text : mixed_texts(language, texts)) ADD_FAILURE() << text;
  }
}

// A catalog command's shortcut from settings.json that a built-in command
// holds: the start sets the catalog's shortcuts aside and says why, the
// inner message translated too.
TEST(WholeTranslations, TheStatusLineOfCatalogShortcutsSetAside) {
  for (const char* code : interface_languages) {
    SCOPED_TRACE(code);
    AppHarness harness("whole-plugin-bindings", ImVec2(1800, 920));
    harness.use_program_fonts();
    std::filesystem::create_directories(harness.config);
    write_shortcuts(harness.config, code, R"({"plugin.canvas.export":"Ctrl+S"})");
    App& app = harness.start();
    harness.frames(3);
    const json::Value language = language_file(code);
    const std::string conflict =
        filled(language, "{} Conflicts between {} and {}",
               {"Ctrl+S", translated_text(language, "Save Project"), translated_text(language, "Export transparent PNG")});
    const std::string shown = filled(language, "Plugin Bindings Disabled: {}", {conflict});
    const std::optional<test::DrawnText> status = status_once_drawn(harness, shown);
    ASSERT_TRUE(status) << app.status_text << "\n" << testing::PrintToString(texts_of_frame(harness.ui));
    EXPECT_EQ(status->text, shown);
  }
}

}  // namespace
}  // namespace tavelu::desktop
