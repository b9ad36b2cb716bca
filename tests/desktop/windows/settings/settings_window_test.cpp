// The settings window over a desktop App: the preview reverted on Close and
// kept after Save, a save and Escape leaving what the window never touched
// and the catalog's commands, JSON mode keeping unknown members, the
// density buttons' sizes and the sizes normalised when the draft is read
// back.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <sstream>

#include "../../app/app_fixture.h"
#include "application/workbench/sampling_state.h"
#include "configuration/selection_sampling.h"
#include "desktop/actions/frame_state.h"
#include "desktop/app/desktop_action.h"
#include "configuration/command_table.h"
#include "desktop/windows/settings/settings_draft.h"
#include "desktop/windows/settings/settings_shortcuts.h"
#include "desktop/windows/settings/settings_window.h"
#include "support/frame_text.h"

namespace tavelu::desktop {
namespace {

std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct SettingsHarness {
  explicit SettingsHarness(std::string_view name) : harness(name), app(harness.start()) {
    harness.frames(2);
    open_settings_window(app, 0);
    harness.frames(2);
  }
  AppHarness harness;
  App& app;
};

TEST(SettingsWindow, CloseBringsTheOpeningThemeBackAndSaveKeepsTheSavedOne) {
  SettingsHarness h("settings-preview");
  ASSERT_TRUE(h.app.settings_window.open);
  ASSERT_EQ(h.app.settings.ui.theme, "graphite");
  // What the theme row's edit does to the live settings.
  h.app.settings.ui.theme = "light";
  h.harness.frames(2);
  EXPECT_EQ(h.app.applied_appearance.theme, "light");
  h.harness.ui.tap(ui::Key::Escape);
  h.harness.frames(2);
  EXPECT_FALSE(h.app.settings_window.open);
  EXPECT_EQ(h.app.settings.ui.theme, "graphite");
  EXPECT_EQ(h.app.applied_appearance.theme, "graphite");

  open_settings_window(h.app, 0);
  h.harness.frames(2);
  h.app.settings.ui.theme = "warm";
  save_settings_window(h.app);
  EXPECT_EQ(h.app.settings_window.status, "Saved to settings.json");
  h.app.settings.ui.theme = "light";
  h.harness.frames(2);
  close_settings_window(h.app);
  h.harness.frames(2);
  EXPECT_EQ(h.app.settings.ui.theme, "warm");
  EXPECT_EQ(h.app.applied_appearance.theme, "warm");
  EXPECT_NE(file_text(h.app.settings.path).find("\"warm\""), std::string::npos);
}

// One edit per case as the catalog's rows make it, read back from the
// session the way the tools see it.
struct SessionEdit {
  const char* name;
  void (*edit)(configuration::Settings&);
  std::string (*seen)(App&);
};

const SessionEdit session_edits[] = {
    {"painting flow", [](configuration::Settings& s) { s.painting.fields.flow = 0.25f; },
     [](App& app) { return std::to_string(app.session().parameters.flow); }},
    {"selection tolerance", [](configuration::Settings& s) { s.selection.tolerance = 77; },
     [](App& app) { return std::to_string(application::current_selection_options(app.session()).tolerance); }},
    {"movement step", [](configuration::Settings& s) { s.movement.step = 12; },
     [](App& app) { return std::to_string(movement_in_force(app.session()).step); }},
};

TEST(SettingsWindow, SessionOptionsArePreviewedRevertedOnCloseAndKeptAfterSave) {
  for (const SessionEdit& c : session_edits) {
    SCOPED_TRACE(c.name);
    SettingsHarness h(std::string("settings-session-") + c.name[0]);
    const std::string opening = c.seen(h.app);
    c.edit(h.app.settings);
    h.harness.frames(2);
    const std::string previewed = c.seen(h.app);
    EXPECT_NE(previewed, opening) << "before Save";
    close_settings_window(h.app);
    h.harness.frames(2);
    EXPECT_EQ(c.seen(h.app), opening);

    open_settings_window(h.app, 0);
    h.harness.frames(2);
    c.edit(h.app.settings);
    h.harness.frames(2);
    save_settings_window(h.app);
    ASSERT_EQ(h.app.settings_window.status, "Saved to settings.json");
    close_settings_window(h.app);
    h.harness.frames(2);
    EXPECT_EQ(c.seen(h.app), previewed);
  }
}

TEST(SettingsWindow, CloseRestoresOptionsChangedElsewhereWhileOpen) {
  SettingsHarness h("settings-override");
  const std::uint8_t opening = application::current_selection_options(h.app.session()).tolerance;
  configuration::SelectionSampling other = application::current_selection_options(h.app.session());
  other.tolerance = static_cast<std::uint8_t>(opening + 5);
  ASSERT_TRUE(run_desktop_action(h.app, "ui.dispatch",
                                 json::Value{{"id", "selection.options"},
                                             {"value", configuration::selection_sampling_to_json(other)}}));
  h.harness.frames(2);
  ASSERT_EQ(application::current_selection_options(h.app.session()).tolerance, opening + 5);
  close_settings_window(h.app);
  h.harness.frames(2);
  EXPECT_EQ(application::current_selection_options(h.app.session()).tolerance, opening);
}

// The window as a user reaches it: Ctrl+Comma, labels clicked where they
// are drawn, Escape.
void open_by_shortcut(AppHarness& harness) {
  harness.ui.tap(ui::Key::Comma, ui::Modifiers{.ctrl = true});
  harness.frames(3);
  ASSERT_TRUE(harness.app->settings_window.open);
}

void click_drawn(AppHarness& harness, std::string_view label) {
  const std::optional<test::DrawnText> found = test::find_drawn_text(test::drawn_texts(harness.ui), label);
  ASSERT_TRUE(found.has_value()) << label;
  harness.ui.click(found->centre());
  harness.frames(3);
}

// The theme row found by its search, its list opened at the theme shown
// and the next one taken.
void pick_next_theme(AppHarness& harness, int round) {
  const char* faces[] = {"Graphite", "Light", "Warm Gray"};
  const char* themes[] = {"graphite", "light", "warm"};
  harness.ui.tap(ui::Key::A, ui::Modifiers{.ctrl = true});
  harness.ui.type("ui.theme");
  harness.frames(3);
  click_drawn(harness, faces[round]);
  click_drawn(harness, faces[round + 1]);
  ASSERT_EQ(harness.app->settings.ui.theme, themes[round + 1]);
}

bool drawn_starting(const AppHarness& harness, std::string_view start) {
  for (const test::DrawnText& text : test::drawn_texts(harness.ui))
    if (text.text.starts_with(start)) return true;
  return false;
}

// What a client set that the settings file does not hold, then Save
// Settings (with or without a theme picked first) and Escape: it stays, and
// the status line says where the settings went.
TEST(SettingsWindow, SaveThenEscapeKeepsWhatWasSetElsewhere) {
  const struct {
    const char* name;
    const char* action;
    json::Value args;
    bool theme;
    double (*seen)(App&);
    double expected;
  } cases[] = {
      {"tip roundness", "brush.set", json::Value{{"tip_roundness", 0.75}}, false,
       [](App& app) { return double(app.session().parameters.tip_roundness); }, 0.75},
      {"tip angle", "brush.set", json::Value{{"tip_angle", 30}}, true,
       [](App& app) { return double(app.session().parameters.tip_angle); }, 30},
      {"wand tolerance", "ui.dispatch",
       json::Value{{"id", "selection.options"},
                   {"value", json::Value{{"tolerance", 50}, {"contiguous", true}, {"sample_merged", false}}}},
       true, [](App& app) { return double(application::current_selection_options(app.session()).tolerance); }, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AppHarness harness(std::string("settings-elsewhere-") + c.name[5]);
    App& app = harness.start();
    harness.frames(2);
    ASSERT_TRUE(run_desktop_action(app, c.action, c.args));
    harness.frames(2);
    ASSERT_EQ(c.seen(app), c.expected);
    open_by_shortcut(harness);
    if (c.theme) pick_next_theme(harness, 0);
    click_drawn(harness, "Save Settings");
    EXPECT_EQ(app.status_text, "Saved to settings.json");
    EXPECT_EQ(c.seen(app), c.expected) << "after Save";
    harness.ui.tap(ui::Key::Escape);
    harness.frames(3);
    ASSERT_FALSE(app.settings_window.open);
    EXPECT_EQ(c.seen(app), c.expected) << "after Escape";
    EXPECT_EQ(app.settings.ui.theme, c.theme ? "light" : "graphite");
    // The window gone, the text left is the status line's.
    EXPECT_TRUE(test::find_drawn_text(test::drawn_texts(harness.ui), "Saved to settings.json").has_value());
  }
}

// A theme picked and saved, closed by Escape or Close, and the JSON page's
// own Validate and Save, each twice: the catalog's commands keep their
// Image menu items and their shortcut.
TEST(SettingsWindow, TheCatalogCommandsStayAfterEachSave) {
  const struct {
    const char* name;
    void (*save_and_close)(AppHarness&, int round);
  } cases[] = {
      {"theme, Escape",
       [](AppHarness& h, int round) {
         pick_next_theme(h, round);
         click_drawn(h, "Save Settings");
         h.ui.tap(ui::Key::Escape);
         h.frames(3);
       }},
      {"theme, Close",
       [](AppHarness& h, int round) {
         pick_next_theme(h, round);
         click_drawn(h, "Save Settings");
         click_drawn(h, "Close");
       }},
      {"JSON page, Validate, Save, Escape",
       [](AppHarness& h, int) {
         click_drawn(h, "{} JSON");
         click_drawn(h, "Validate and Preview");
         EXPECT_EQ(h.app->settings_window.status, "JSON Validated; Preview Applied");
         EXPECT_FALSE(h.app->settings.keybindings.plugin_commands.empty()) << "while previewed";
         click_drawn(h, "Save Settings");
         h.ui.tap(ui::Key::Escape);
         h.frames(3);
       }},
  };
  for (const auto& c : cases) {
    AppHarness harness(std::string("settings-catalog-") + c.name[0]);
    App& app = harness.start();
    harness.frames(2);
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
      open_by_shortcut(harness);
      c.save_and_close(harness, round);
      ASSERT_FALSE(app.settings_window.open);
      EXPECT_EQ(app.status_text, "Saved to settings.json");

      click_drawn(harness, "Image");
      EXPECT_TRUE(drawn_starting(harness, "Set Document Resolution"));
      EXPECT_TRUE(drawn_starting(harness, "Multi-layer Liquify"));
      harness.ui.tap(ui::Key::Escape);
      harness.frames(3);
      ASSERT_FALSE(app.actions.dialogs.liquify.has_value());
      harness.ui.tap(ui::Key::X, ui::Modifiers{.ctrl = true, .shift = true});
      harness.frames(4);
      EXPECT_TRUE(app.actions.dialogs.liquify.has_value()) << "Ctrl+Shift+X";
      harness.ui.tap(ui::Key::Escape);
      harness.frames(3);
      ASSERT_FALSE(app.actions.dialogs.liquify.has_value());
    }
  }
}

TEST(SettingsWindow, ApplyBindingPreviewsAndCloseTakesItBack) {
  SettingsHarness h("settings-binding");
  const std::size_t redo = configuration::builtin_command_index("edit.redo").value();
  const configuration::Keymap opening = h.app.settings.keybindings;
  SettingsWindowState& state = h.app.settings_window;
  state.editing_row = redo;
  state.binding_draft = "Ctrl+Z";
  apply_binding_draft(h.app);
  EXPECT_NE(state.status.find(" Conflicts between "), std::string::npos) << state.status;
  EXPECT_EQ(state.editing_row, std::optional<std::uint64_t>(redo));
  EXPECT_EQ(h.app.settings.keybindings, opening);
  state.binding_draft = "Ctrl+Alt+Shift+F9";
  apply_binding_draft(h.app);
  EXPECT_EQ(state.status, "Binding Previewed; Save Settings to Keep It");
  EXPECT_FALSE(state.editing_row.has_value());
  EXPECT_EQ(configuration::format_command_shortcuts(h.app.settings.keybindings.bindings, redo), "Ctrl+Alt+Shift+F9");
  close_settings_window(h.app);
  EXPECT_EQ(h.app.settings.keybindings, opening);
}

TEST(SettingsWindow, AnUnknownRootMemberSurvivesValidateAndSave) {
  SettingsHarness h("settings-json");
  h.app.settings_window.json_mode = true;
  auto text = configuration::settings_to_json_text(h.app.settings);
  ASSERT_TRUE(text.ok());
  json::Value document = json::parse(*text).value();
  document["kept_by_someone_else"] = json::Value{{"a", 1}};
  document["ui"]["theme"] = "light";
  h.app.actions.settings.text = json::to_text(document).value();
  // Editing the text alone changes nothing.
  h.harness.frames(2);
  EXPECT_EQ(h.app.settings.ui.theme, "graphite");
  validate_settings_json(h.app, true);
  EXPECT_EQ(h.app.settings_window.status, "Saved to settings.json");
  EXPECT_EQ(h.app.settings.ui.theme, "light");
  const json::Value saved = json::parse(file_text(h.app.settings.path)).value();
  EXPECT_EQ(saved["kept_by_someone_else"], json::Value({{"a", 1}}));

  h.app.actions.settings.text = "{\"ui\": ";
  validate_settings_json(h.app, true);
  EXPECT_NE(h.app.settings_window.status, "Saved to settings.json");
  EXPECT_FALSE(h.app.settings_window.status.empty());
}

// A fault the JSON page reported belongs to that page: back on the
// searchable page it is gone, and the page's own status line is empty.
TEST(SettingsWindow, LeavingTheJsonPageTakesItsFaultAway) {
  SettingsHarness h("settings-json-fault");
  test::HeadlessUi& ui = h.harness.ui;
  const auto click_label = [&](const char* label) {
    const std::optional<test::DrawnText> found = test::find_drawn_text(test::drawn_texts(ui), label);
    ASSERT_TRUE(found.has_value()) << label;
    ui.click(found->centre());
    h.harness.frames(3);
  };
  click_label("{} JSON");
  ASSERT_TRUE(h.app.settings_window.json_mode);
  // A letter typed at the start of the text leaves it no JSON document.
  const std::optional<test::DrawnText> first = test::find_drawn_text(test::drawn_texts(ui), "{");
  ASSERT_TRUE(first.has_value());
  ui.click(ImVec2(first->min.x + 1, first->centre().y));
  h.harness.frames(3);
  ui.key(ui::Key::Home);
  ui.key(ui::Key::Home, false);
  ui.type("x");
  h.harness.frames(4);
  click_label("Validate and Preview");
  const std::string fault = h.app.settings_window.status;
  ASSERT_FALSE(fault.empty());
  ASSERT_NE(fault, "JSON Validated; Preview Applied");
  const auto fault_shown = [&] {
    for (const test::DrawnText& text : test::drawn_texts(ui))
      if (!text.text.empty() && fault.find(text.text) == 0) return true;
    return false;
  };
  EXPECT_TRUE(fault_shown()) << fault;

  // The page switch beside "{} JSON", not the window's title.
  const std::vector<test::DrawnText> texts = test::drawn_texts(ui);
  const std::optional<test::DrawnText> json_switch = test::find_drawn_text(texts, "{} JSON");
  ASSERT_TRUE(json_switch.has_value());
  std::optional<ImVec2> settings_switch;
  for (const test::DrawnText& text : texts)
    if (text.text == "Settings" && std::abs(text.centre().y - json_switch->centre().y) < 2) settings_switch = text.centre();
  ASSERT_TRUE(settings_switch.has_value());
  ui.click(*settings_switch);
  h.harness.frames(3);
  EXPECT_FALSE(h.app.settings_window.json_mode);
  EXPECT_FALSE(fault_shown()) << fault;
  EXPECT_TRUE(h.app.settings_window.status.empty()) << h.app.settings_window.status;
}

TEST(SettingsWindow, TheShortcutsPageCountsEveryRowWhileDrawingOnlyThoseInView) {
  AppHarness harness("settings-shortcut-page");
  App& app = harness.start();
  harness.frames(2);
  const struct {
    const char* query;
    std::uint64_t shown;
  } cases[] = {
      {"", configuration::command_table().size() + app.settings.keybindings.plugin_commands.size()},
      {"edit.redo", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    open_settings_window(app, keyboard_shortcuts_page);
    app.actions.settings.search = c.query;
    harness.frames(2);
    EXPECT_EQ(app.settings_window.match_count, c.shown);
    close_settings_window(app);
    harness.frames(1);
  }
}

TEST(SettingsDraft, DensityButtonsSetSevenSizes) {
  const struct {
    bool compact;
    float item, section, panel, outer, control, toolbar, tab;
  } cases[] = {{true, 4, 8, 6, 4, 24, 32, 28}, {false, 4, 12, 8, 6, 26, 34, 30}};
  for (const auto& c : cases) {
    configuration::Appearance look;
    look.title_height = 50;
    set_ui_density(look, c.compact);
    EXPECT_EQ(look.item_spacing, c.item);
    EXPECT_EQ(look.section_spacing, c.section);
    EXPECT_EQ(look.panel_padding, c.panel);
    EXPECT_EQ(look.outer_padding, c.outer);
    EXPECT_EQ(look.control_height, c.control);
    EXPECT_EQ(look.toolbar_height, c.toolbar);
    EXPECT_EQ(look.tab_height, c.tab);
    EXPECT_EQ(look.title_height, 50);
  }
  // Comfortable is the defaults.
  configuration::Appearance defaults;
  configuration::Appearance comfortable = defaults;
  set_ui_density(comfortable, false);
  EXPECT_EQ(comfortable, defaults);
}

TEST(SettingsDraft, ReadBackNormalisesSizesAndRefusesUnreadableValues) {
  const configuration::Settings original = configuration::default_settings("/nowhere/settings.json");
  std::string error;
  const json::Value built = settings_tree(original, error).value();

  json::Value draft = built;
  set_at_path(draft, "ui.font_size", 22);
  set_at_path(draft, "ui.control_height", 24);
  configuration::Settings working = original;
  EXPECT_EQ(apply_draft_sections(working, draft, built), std::nullopt);
  EXPECT_EQ(working.ui.font_size, 22);
  EXPECT_GE(working.ui.control_height, working.ui.font_size + 8);
  EXPECT_GE(working.ui.tab_height, working.ui.font_size + 10);
  EXPECT_GE(working.ui.title_height, working.ui.control_height + 6);
  EXPECT_GE(working.ui.toolbar_height, working.ui.control_height + 6);

  json::Value bad = built;
  set_at_path(bad, "ui.theme", 5);
  set_at_path(bad, "movement.step", 7);
  working = original;
  EXPECT_EQ(apply_draft_sections(working, bad, built), std::optional<std::string>("Invalid Setting Value"));
  EXPECT_EQ(working.ui, original.ui);
  EXPECT_EQ(working.movement, original.movement);

  // Paths through non-objects read as null and are made objects on writing.
  json::Value tree = json::Value{{"ui", 3}};
  EXPECT_TRUE(value_at_path(tree, "ui.font_size").is_null());
  EXPECT_TRUE(value_at_path(tree, "painting.variation.seed").is_null());
  set_at_path(tree, "ui.font_size", 14);
  set_at_path(tree, "painting.variation.seed", 9);
  EXPECT_EQ(tree, json::parse(R"({"ui":{"font_size":14},"painting":{"variation":{"seed":9}}})").value());
}

}  // namespace
}  // namespace tavelu::desktop
