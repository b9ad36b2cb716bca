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

#include <imgui_internal.h>

#include "../../app/app_fixture.h"
#include "../../app/language_files.h"
#include "application/session/executor.h"
#include "application/workbench/sampling_state.h"
#include "configuration/selection_sampling.h"
#include "desktop/actions/frame_state.h"
#include "desktop/app/desktop_action.h"
#include "configuration/command_table.h"
#include "desktop/windows/settings/settings_draft.h"
#include "desktop/windows/settings/settings_shortcuts.h"
#include "desktop/windows/settings/settings_window.h"
#include "support/frame_text.h"
#include "support/xvfb_session.h"

namespace tavelu::desktop {
namespace {

// Copies the whole file through its stream buffer. A file that cannot be opened gives an empty
// string rather than an error, so a missing file shows up in whatever the caller looks for in the
// text.
std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Starts an App and opens the window on its first page. `harness` is declared before `app` because
// members are initialised in that order and `app` is bound to what `harness.start()` returns;
// swapping them would use the harness before it exists.
struct SettingsHarness {
  explicit SettingsHarness(std::string_view name) : harness(name), app(harness.start()) {
    harness.frames(2);
    open_settings_window(app, 0);
    harness.frames(2);
  }
  AppHarness harness;
  App& app;
};

// Two openings in one App. The first is left with nothing saved and must go back to "graphite";
// the second saves "warm", previews "light" on top, and must go back to "warm", not to the theme
// it opened with.
TEST(SettingsWindow, CloseBringsTheOpeningThemeBackAndSaveKeepsTheSavedOne) {
  SettingsHarness h("settings-preview");
  ASSERT_TRUE(h.app.settings_window.open);
  ASSERT_EQ(h.app.settings.ui.theme, "graphite");
  // What the theme row's edit does to the live settings.
  h.app.settings.ui.theme = "light";
  // The edit writes only the settings; `applied_appearance` is what the frames make of them, so it
  // can be compared only after some have run.
  h.harness.frames(2);
  EXPECT_EQ(h.app.applied_appearance.theme, "light");
  // A key tap is input for the frames that follow, unlike the direct call to
  // `close_settings_window` below, so the window is still open until they run.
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
  // An edit made after the save is a preview again. It has to differ from the saved theme, or the
  // check after Close could not tell a return to "warm" from no change at all.
  h.app.settings.ui.theme = "light";
  h.harness.frames(2);
  close_settings_window(h.app);
  h.harness.frames(2);
  EXPECT_EQ(h.app.settings.ui.theme, "warm");
  EXPECT_EQ(h.app.applied_appearance.theme, "warm");
  // The quotes are part of the search, so only a whole JSON string "warm" counts. The live
  // settings alone would not show that the save reached the disk.
  EXPECT_NE(file_text(h.app.settings.path).find("\"warm\""), std::string::npos);
}

// One edit per case as the catalog's rows make it, read back from the
// session the way the tools see it.
struct SessionEdit {
  const char* name;
  // A plain function pointer, which the table's lambdas convert to because they capture nothing.
  void (*edit)(configuration::Settings&);
  // Gives text so that a float flow, an integer tolerance and a step fit one table. The results
  // are compared only for equality with each other.
  std::string (*seen)(App&);
};

// Each value written has to differ from what a fresh session starts with; otherwise the check that
// the preview changed something fails before Close is tried.
const SessionEdit session_edits[] = {
    {"painting flow", [](configuration::Settings& s) { s.painting.fields.flow = 0.25f; },
     [](App& app) { return std::to_string(app.session().parameters.flow); }},
    {"selection tolerance", [](configuration::Settings& s) { s.selection.tolerance = 77; },
     [](App& app) { return std::to_string(application::current_selection_options(app.session()).tolerance); }},
    {"movement step", [](configuration::Settings& s) { s.movement.step = 12; },
     [](App& app) { return std::to_string(movement_in_force(app.session()).step); }},
};

// Each case runs the same edit twice: closed without a save, the session must show the opening
// value again; closed after a save, it must show the value seen during the first preview.
TEST(SettingsWindow, SessionOptionsArePreviewedRevertedOnCloseAndKeptAfterSave) {
  for (const SessionEdit& c : session_edits) {
    SCOPED_TRACE(c.name);
    // The first letters p, s and m differ, so each case gets its own harness name.
    SettingsHarness h(std::string("settings-session-") + c.name[0]);
    const std::string opening = c.seen(h.app);
    c.edit(h.app.settings);
    h.harness.frames(2);
    // Read from the session, not from the settings just edited, so it shows that the frames
    // carried the edit over. It is also the value expected after the save further down.
    const std::string previewed = c.seen(h.app);
    EXPECT_NE(previewed, opening) << "before Save";
    close_settings_window(h.app);
    h.harness.frames(2);
    EXPECT_EQ(c.seen(h.app), opening);

    // The first Close took the edit back, so this opening starts from the opening values and the
    // edit has to be made again.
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

// The change here comes through an action while the window is open and nothing is saved, so Close
// takes it back along with the window's own previews. A value set before the opening, or written
// to the settings file, is kept instead, as later tests check.
TEST(SettingsWindow, CloseRestoresOptionsChangedElsewhereWhileOpen) {
  SettingsHarness h("settings-override");
  const std::uint8_t opening = application::current_selection_options(h.app.session()).tolerance;
  configuration::SelectionSampling other = application::current_selection_options(h.app.session());
  // The sum is an int and the cast keeps its low eight bits. An opening tolerance up to 250 is
  // fine; 251 would store 0 while the check below compares with 256.
  other.tolerance = static_cast<std::uint8_t>(opening + 5);
  // The other fields of `other` are the session's own, so the action sends a full set of options
  // in which only the tolerance is new.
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
  // A failed ASSERT leaves only the function it stands in, which must return void. The calling
  // test carries on after this helper, so callers that depend on the state check it again
  // themselves.
  ASSERT_TRUE(harness.app->settings_window.open);
}

// Clicks the middle of the text where the last frame drew it, so a label that is hidden or
// scrolled away fails here. The ASSERT returns before the empty optional would be read.
void click_drawn(AppHarness& harness, std::string_view label) {
  const std::optional<test::DrawnText> found = test::find_drawn_text(test::drawn_texts(harness.ui), label);
  ASSERT_TRUE(found.has_value()) << label;
  harness.ui.click(found->centre());
  harness.frames(3);
}

// The theme row found by its search, its list opened at the theme shown
// and the next one taken.
void pick_next_theme(AppHarness& harness, int round) {
  // The two arrays run in parallel: what a row shows and what the settings hold. Round 0 goes from
  // Graphite to Light, round 1 from Light to Warm Gray. Round 2 would read past the end, so
  // callers pass 0 or 1, and the theme in force must be the one at `round`.
  const char* faces[] = {"Graphite", "Light", "Warm Gray"};
  const char* themes[] = {"graphite", "light", "warm"};
  // Nothing is clicked first, so this relies on the search box having the keyboard after the
  // opening. Ctrl+A selects what it holds, so the typed ID replaces it instead of being added to
  // it.
  harness.ui.tap(ui::Key::A, ui::Modifiers{.ctrl = true});
  harness.ui.type("ui.theme");
  harness.frames(3);
  // The first click lands on the row's current value and opens its list; the second takes the next
  // entry from that list. Searching first leaves few other rows whose text could be hit instead.
  click_drawn(harness, faces[round]);
  click_drawn(harness, faces[round + 1]);
  ASSERT_EQ(harness.app->settings.ui.theme, themes[round + 1]);
}

// Compares only the start, so an item whose drawn text goes on after its title is still found.
bool drawn_starting(const AppHarness& harness, std::string_view start) {
  for (const test::DrawnText& text : test::drawn_texts(harness.ui))
    if (text.text.starts_with(start)) return true;
  return false;
}

// What a client set that the settings file does not hold, then Save
// Settings (with or without a theme picked first) and Escape: it stays, and
// the status line says where the settings went.
TEST(SettingsWindow, SaveThenEscapeKeepsWhatWasSetElsewhere) {
  // The values are set before the window opens, by actions that do not go through the settings.
  // Saving with and without a theme change covers both a save with nothing edited and one that has
  // something to write.
  const struct {
    const char* name;
    const char* action;
    json::Value args;
    bool theme;
    double (*seen)(App&);
    // Compared with ==, which is exact here: 0.75, 30 and 50 all have exact float and double
    // forms. A value such as 0.1 would differ once it had passed through a float.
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
    // The sixth letter is used because two names start alike: "tip roundness" gives o, "tip angle"
    // gives n and "wand tolerance" gives t.
    AppHarness harness(std::string("settings-elsewhere-") + c.name[5]);
    App& app = harness.start();
    harness.frames(2);
    ASSERT_TRUE(run_desktop_action(app, c.action, c.args));
    harness.frames(2);
    // Shows that the action reached the session before the window opens; without it, a later
    // mismatch could not be blamed on Save or Escape.
    ASSERT_EQ(c.seen(app), c.expected);
    open_by_shortcut(harness);
    if (c.theme) pick_next_theme(harness, 0);
    click_drawn(harness, "Save Settings");
    EXPECT_EQ(app.status_text, "Saved to settings.json");
    // Checked both here and after Escape, because either the save or the closing could put back
    // the settings file's value.
    EXPECT_EQ(c.seen(app), c.expected) << "after Save";
    harness.ui.tap(ui::Key::Escape);
    harness.frames(3);
    ASSERT_FALSE(app.settings_window.open);
    EXPECT_EQ(c.seen(app), c.expected) << "after Escape";
    // The theme follows the save alone: "light" where one was picked, the opening "graphite" where
    // the save had no edit to keep.
    EXPECT_EQ(app.settings.ui.theme, c.theme ? "light" : "graphite");
    // The window gone, the text left is the status line's.
    EXPECT_TRUE(test::find_drawn_text(test::drawn_texts(harness.ui), "Saved to settings.json").has_value());
  }
}

// Another program writes settings.json while the window is open (run on
// the session as the action service runs a request), then Escape: the
// session keeps what the file now says.
TEST(SettingsWindow, EscapeKeepsWhatAnotherProgramWroteToTheSettingsFile) {
  // `section` is both the member written to the file and the end of the harness name. Each `value`
  // gives the section's members together, and `expected` is the one that `seen` reads back.
  const struct {
    const char* name;
    const char* section;
    json::Value value;
    double (*seen)(App&);
    double expected;
  } cases[] = {
      {"movement step", "movement", json::Value{{"target", "auto"}, {"step", 2}, {"large_step", 10}},
       [](App& app) { return double(movement_in_force(app.session()).step); }, 2},
      {"wand tolerance", "selection", json::Value{{"tolerance", 50}, {"contiguous", true}, {"sample_merged", false}},
       [](App& app) { return double(application::current_selection_options(app.session()).tolerance); }, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AppHarness harness(std::string("settings-written-") + c.section);
    App& app = harness.start();
    harness.frames(2);
    open_by_shortcut(harness);
    // If the session already had the expected value, the checks below would pass without the file
    // having had any effect.
    ASSERT_NE(c.seen(app), c.expected);
    // Runs on the App's session directly, not through the window, and names the App's own settings
    // path, so the file changes under an open window that did not make the change.
    auto written = application::execute_action(
        app.session(),
        Action{"settings.update", json::Value{{"path", app.settings.path.string()}, {c.section, c.value}},
               std::nullopt},
        false);
    ASSERT_TRUE(written.ok()) << written.error().message;
    // The session takes up the written file during frames. This has to happen before Escape, since
    // the test is about what closing does to a value that has already arrived.
    harness.frames(3);
    ASSERT_EQ(c.seen(app), c.expected) << "the written file did not reach the session";
    harness.ui.tap(ui::Key::Escape);
    harness.frames(3);
    ASSERT_FALSE(app.settings_window.open);
    EXPECT_EQ(c.seen(app), c.expected) << "after Escape";
    // Reads the file again from disk and compares whole sections, so a field other than the one in
    // `seen` that drifted between file and session is noticed too.
    auto file = configuration::load_settings_file(app.settings.path);
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(file->movement, movement_in_force(app.session()));
    EXPECT_EQ(file->selection, application::current_selection_options(app.session()));
  }
}

// A theme picked and saved, closed by Escape or Close, and the JSON page's
// own Validate and Save, each twice: the catalog's commands keep their
// Image menu items and their shortcut.
TEST(SettingsWindow, TheCatalogCommandsStayAfterEachSave) {
  const struct {
    const char* name;
    // `round` chooses the theme step, so that the second save has a real change to make; the JSON
    // case needs no theme and ignores it.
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
         // Checked between Validate and Save because the previewed settings come from the page's
         // text; the plugin commands must be present then, not just after the window has closed.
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
    // Both rounds use one App, so the second opens on the settings the first one saved. A loss
    // that shows only after a second save is caught this way.
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
      open_by_shortcut(harness);
      c.save_and_close(harness, round);
      ASSERT_FALSE(app.settings_window.open);
      EXPECT_EQ(app.status_text, "Saved to settings.json");

      // With the window closed, the menu is opened and its items looked for as drawn, so the
      // commands have to reach the menu and not merely stay in the keymap.
      click_drawn(harness, "Image");
      EXPECT_TRUE(drawn_starting(harness, "Set Document Resolution"));
      EXPECT_TRUE(drawn_starting(harness, "Multi-layer Liquify"));
      harness.ui.tap(ui::Key::Escape);
      harness.frames(3);
      // The dialog must be closed before the shortcut is pressed, or the check after Ctrl+Shift+X
      // would prove nothing. The Escape further down closes it again for the next round.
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

// A binding that conflicts is refused and its row stays in editing with the keymap untouched. One
// that is free is put in the live keymap and ends the editing, and Close then takes it out, since
// nothing was saved.
TEST(SettingsWindow, ApplyBindingPreviewsAndCloseTakesItBack) {
  SettingsHarness h("settings-binding");
  const std::size_t redo = configuration::builtin_command_index("edit.redo").value();
  // A copy, not a reference: it is compared with the live keymap after that has been changed and
  // put back.
  const configuration::Keymap opening = h.app.settings.keybindings;
  SettingsWindowState& state = h.app.settings_window;
  state.editing_row = redo;
  // Ctrl+Z already belongs to another command, so the draft must end in the conflict message.
  state.binding_draft = "Ctrl+Z";
  apply_binding_draft(h.app);
  EXPECT_NE(state.status.text().find(" Conflicts between "), std::string::npos) << state.status;
  EXPECT_EQ(state.editing_row, std::optional<std::uint64_t>(redo));
  EXPECT_EQ(h.app.settings.keybindings, opening);
  // A chord no other command has; the row is still being edited after the refusal, so only the
  // draft needs replacing.
  state.binding_draft = "Ctrl+Alt+Shift+F9";
  apply_binding_draft(h.app);
  EXPECT_EQ(state.status, "Binding Previewed; Save Settings to Keep It");
  EXPECT_FALSE(state.editing_row.has_value());
  EXPECT_EQ(configuration::format_command_shortcuts(h.app.settings.keybindings.bindings, redo), "Ctrl+Alt+Shift+F9");
  close_settings_window(h.app);
  EXPECT_EQ(h.app.settings.keybindings, opening);
}

// The page's text is first the live settings written out, then changed in two places: a root
// member the settings do not know and a known theme. The save has to apply the second and still
// carry the first into the file.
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
  // With true, the call goes on from checking the text to saving it, as the status below shows.
  validate_settings_json(h.app, true);
  EXPECT_EQ(h.app.settings_window.status, "Saved to settings.json");
  EXPECT_EQ(h.app.settings.ui.theme, "light");
  // Parsed from the file itself, because the settings in memory have no place where an unknown
  // member could be seen.
  const json::Value saved = json::parse(file_text(h.app.settings.path)).value();
  EXPECT_EQ(saved["kept_by_someone_else"], json::Value({{"a", 1}}));

  // Text that breaks off before a value is no JSON. The status must then hold some message other
  // than the saved one, which is left over from the call above.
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
  // One point in from the left edge puts the caret on the text's first line; Home then moves it to
  // the start, wherever in the line the click landed.
  ui.click(ImVec2(first->min.x + 1, first->centre().y));
  h.harness.frames(3);
  ui.key(ui::Key::Home);
  ui.key(ui::Key::Home, false);
  ui.type("x");
  h.harness.frames(4);
  click_label("Validate and Preview");
  // Kept as a copy, because leaving the page empties the status while the fault's wording is still
  // needed to show that it is no longer drawn.
  const std::string fault = h.app.settings_window.status.text();
  ASSERT_FALSE(fault.empty());
  ASSERT_NE(fault, "JSON Validated; Preview Applied");
  // Drawn text counts when the fault begins with it, so a message broken over lines is found by
  // its first line. Empty texts are skipped because an empty string is found at position 0 of
  // every fault.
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
  // Both the title and the switch read "Settings"; only the switch has its centre within two
  // points of the height of "{} JSON".
  for (const test::DrawnText& text : texts)
    if (text.text == "Settings" && std::abs(text.centre().y - json_switch->centre().y) < 2) settings_switch = text.centre();
  ASSERT_TRUE(settings_switch.has_value());
  ui.click(*settings_switch);
  h.harness.frames(3);
  EXPECT_FALSE(h.app.settings_window.json_mode);
  EXPECT_FALSE(fault_shown()) << fault;
  EXPECT_TRUE(h.app.settings_window.status.empty()) << h.app.settings_window.status;
}

// The search box, by its hint.
void click_search_box(AppHarness& harness) {
  // A hint is drawn only while its box is empty, so this finds the box before anything is typed
  // and not afterwards. Without a match it records a failure and returns, and the test goes on.
  for (const test::DrawnText& text : test::drawn_texts(harness.ui))
    if (text.text.starts_with("Search settings: ")) {
      harness.ui.click(text.centre());
      harness.frames(3);
      return;
    }
  ADD_FAILURE() << "no search box";
}

// A search typed and another page chosen, the window closed by Escape or
// Close: the next opening starts afresh, on "All Settings" with an empty
// search box.
TEST(SettingsWindow, EachOpeningStartsOnTheFirstPageWithAnEmptySearch) {
  const struct {
    const char* name;
    void (*close)(AppHarness&);
  } cases[] = {
      {"Escape",
       [](AppHarness& h) {
         h.ui.tap(ui::Key::Escape);
         h.frames(3);
       }},
      {"Close", [](AppHarness& h) { click_drawn(h, "Close"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AppHarness harness(std::string("settings-reopen-") + c.name[0]);
    App& app = harness.start();
    harness.frames(2);
    open_by_shortcut(harness);
    click_search_box(harness);
    harness.ui.type("font");
    harness.frames(3);
    ASSERT_EQ(app.actions.settings.search, "font");
    click_drawn(harness, "Plugins");
    // The search and the page are both checked to have left their starting values, or the reopened
    // window would pass without resetting anything. Page 5 is "Plugins", counting from "All
    // Settings" at 0.
    ASSERT_EQ(app.settings_window.page, 5);
    c.close(harness);
    ASSERT_FALSE(app.settings_window.open);

    open_by_shortcut(harness);
    harness.frames(2);
    EXPECT_EQ(app.actions.settings.search, "");
    EXPECT_EQ(app.settings_window.page, 0);
    // Rows of the first page have to be drawn as well: a page number and search text that were
    // reset while the body stayed filtered would fail here.
    EXPECT_TRUE(test::find_drawn_text(test::drawn_texts(harness.ui), "UI Density").has_value());
    EXPECT_TRUE(test::find_drawn_text(test::drawn_texts(harness.ui), "Display Language").has_value());
  }
}

// A search that finds nothing leaves the body its one line; the plugins'
// note stays while anything else is listed.
TEST(SettingsWindow, ABodyWithNoMatchShowsOnlyItsNoMatchLine) {
  const struct {
    const char* query;
    // "zzqx" matches nothing, so only the no-match line may show; "font" leaves two settings
    // listed, and with them the note.
    std::uint64_t matches;
    bool note;
  } cases[] = {{"zzqx", 0, false}, {"font", 2, true}};
  const char* note = "Enabling includes dependencies; disabling includes dependent plugins.";
  const char* no_match = "No matching settings. Try a setting ID or clear @modified.";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    AppHarness harness(std::string("settings-no-match-") + c.query[0]);
    App& app = harness.start();
    harness.frames(2);
    open_by_shortcut(harness);
    click_search_box(harness);
    harness.ui.type(c.query);
    harness.frames(3);
    ASSERT_EQ(app.actions.settings.search, c.query);
    EXPECT_EQ(app.settings_window.match_count, c.matches);
    const std::vector<test::DrawnText> texts = test::drawn_texts(harness.ui);
    // Compares presence with the expected answer, so each line is checked for being absent as well
    // as for being drawn.
    EXPECT_EQ(test::find_drawn_text(texts, no_match).has_value(), c.matches == 0);
    EXPECT_EQ(test::find_drawn_text(texts, note).has_value(), c.note);
  }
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
    // Set after the opening, since an opening starts with an empty search; set before it, the
    // query would be lost.
    app.actions.settings.search = c.query;
    harness.frames(2);
    EXPECT_EQ(app.settings_window.match_count, c.shown);
    close_settings_window(app);
    harness.frames(1);
  }
}

// The settings window of an App in its own fonts, as its frames drew it.
struct SettingsInFonts {
  // The settings file is written before `start()`, so the App comes up with this language and font
  // size already in force. `texts` holds the same language's translations, for finding labels by
  // their English wording.
  SettingsInFonts(const char* name, ImVec2 display, const char* code, float font_size)
      : harness(name, display), texts(language_file(code)) {
    harness.use_program_fonts();
    // The font size with the sizes it needs beside it, as the settings
    // window leaves them when it saves one.
    std::filesystem::create_directories(harness.config);
    // The heights follow the font until a lower limit takes over. At 22 the control is 30, the tab
    // 32, the title 40 (36 is below its limit) and the toolbar 36. At 13 the limits win
    // throughout: 26, 30, 40 and 34.
    const float control = font_size + 8;
    // The stream is a temporary, destroyed at the end of this statement, which writes out and
    // closes the file before the App starts. A named stream would still be open, perhaps with text
    // in its buffer, when the settings are read.
    std::ofstream(harness.config / "settings.json")
        << json::Value{{"version", 1},
                       {"ui",
                        {{"language", code},
                         {"font_size", font_size},
                         {"control_height", std::max(control, 26.0f)},
                         {"tab_height", std::max(font_size + 10, 30.0f)},
                         {"title_height", std::max(control + 6, 40.0f)},
                         {"toolbar_height", std::max(control + 6, 34.0f)}}}}
               .dump();
    harness.start();
    harness.frames(2);
    open_settings_window(*harness.app, 0);
    harness.frames(3);
  }
  std::string shown(const std::string& english) const { return translated_text(texts, english); }
  // Dear ImGui builds a child window's name from its parent's, so "###settings" also occurs in the
  // names of the window's children. The first match is returned, and the list has a parent before
  // its children. `WasActive` passes over windows that are kept but not shown; no match gives
  // null.
  const ImGuiWindow* window(std::string_view part) const {
    for (const ImGuiWindow* each : harness.ui.context()->Windows)
      if (each->WasActive && std::string_view(each->Name).find(part) != std::string_view::npos) return each;
    return nullptr;
  }
  // Goes by position alone: a text counts when its centre lies in the frame, whichever window drew
  // it, and one cut at the edge counts while its centre is still inside.
  std::vector<test::DrawnText> texts_inside(const ImGuiWindow& frame) const {
    std::vector<test::DrawnText> inside;
    for (const test::DrawnText& text : test::drawn_texts(harness.ui))
      if (frame.Rect().Contains(text.centre())) inside.push_back(text);
    return inside;
  }
  // Drags the window's lower right corner by `by`, as a user narrows it.
  void drag_corner(ImVec2 by) {
    const ImGuiWindow* settings = window("###settings");
    ASSERT_NE(settings, nullptr);
    // Three points in from the corner, where the resize grip takes the pointer; the corner itself
    // is the very edge of the window.
    const ImVec2 corner(settings->Pos.x + settings->Size.x - 3, settings->Pos.y + settings->Size.y - 3);
    // The pointer rests there for a frame before the press, because Dear ImGui has to see the grip
    // hovered before a press can take hold of it.
    harness.ui.move_pointer(corner);
    harness.frame();
    harness.ui.press();
    harness.frame();
    // Moves in quarters of the way, each seen by a frame. A drag of -2000 goes through -500, -1000
    // and -1500, always measured from the starting corner, not from where the shrinking window's
    // corner has got to.
    for (float step = 1; step <= 4; ++step) {
      harness.ui.move_pointer(ImVec2(corner.x + by.x * step / 4, corner.y + by.y * step / 4));
      harness.frame();
    }
    harness.ui.release();
    harness.frames(4);
  }
  AppHarness harness;
  json::Value texts;
};

// Measures the shared width and height, which are negative when the boxes are apart. Both must
// exceed one point: boxes 0 to 10 and 9.5 to 20 share half a point and count as apart.
bool overlap(const test::DrawnText& a, const test::DrawnText& b) {
  const float x = std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x);
  const float y = std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y);
  return x > 1 && y > 1;
}

// `label` drawn whole, or a start of it ended with "…".
bool whole_or_elided(const std::vector<test::DrawnText>& texts, const std::string& label) {
  for (const test::DrawnText& text : texts) {
    if (text.text == label) return true;
    // The ellipsis takes three bytes in UTF-8, and the sizes here are in bytes. "Save Set…" loses
    // those three and "Save Set" is looked for at the start of "Save Settings". A lone ellipsis is
    // not accepted, as it shows nothing of the label.
    const std::string_view mark = "\u2026";
    if (text.text.size() > mark.size() && text.text.ends_with(mark) &&
        label.starts_with(text.text.substr(0, text.text.size() - mark.size())))
      return true;
  }
  return false;
}

TEST(SettingsWindowLayout, ANarrowedWindowKeepsEveryControlWholeOrElidedAndApart) {
  // At the largest font the catalog's few lines hold only the start of
  // the density row; the rest is below, in its scroll area.
  const struct {
    const char* code;
    float font_size;
    bool density_row_in_view;
  } cases[] = {{"en", 15, true}, {"en", 22, false}, {"ja", 22, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.font_size));
    SettingsInFonts h("settings-narrowed", ImVec2(1360, 920), c.code, c.font_size);
    // Far more than the window measures, so the drag ends at its smallest size whatever it started
    // from; the width of 300 checked below is that limit.
    h.drag_corner(ImVec2(-2000, -2000));
    const ImGuiWindow* settings = h.window("###settings");
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ(settings->Size.x, 300);
    const std::filesystem::path folder = test::desktop_test_folder(TAVELU_BINARY_DIR "/desktop-tests", "settings-narrowed");
    EXPECT_TRUE(test::write_png(folder / (std::string(c.code) + std::to_string(int(c.font_size)) + ".png"),
                                h.harness.ui.picture()).ok());
    // Compares each pair once and reports both texts. It takes the list as an argument because it
    // is run again after scrolling, when other texts are in view.
    const auto apart = [&](const std::vector<test::DrawnText>& texts) {
      for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j)
          EXPECT_FALSE(overlap(texts[i], texts[j])) << "'" << texts[i].text << "' and '" << texts[j].text << "'";
    };
    std::vector<test::DrawnText> texts = h.texts_inside(*settings);
    for (const char* label : {"Copy Path", "Modified Only", "{} JSON", "All Settings", "Compact"})
      EXPECT_TRUE(whole_or_elided(texts, h.shown(label))) << label;
    if (c.density_row_in_view) {
      EXPECT_TRUE(whole_or_elided(texts, h.shown("Comfortable")));
    }
    apart(texts);
    // The rows below are reached by the wheel over the window.
    const std::optional<test::DrawnText> copy = test::find_drawn_text(texts, h.shown("Copy Path"));
    ASSERT_TRUE(copy.has_value());
    for (int turn = 0; turn < 6; ++turn) {
      // The wheel goes to the window under the pointer. At the height of "Copy Path", near the
      // left edge, that is the settings window itself; over an inner scroll area, that area would
      // move instead. Dear ImGui keeps window objects between frames, so `settings` can still be
      // read here.
      h.harness.ui.move_pointer(ImVec2(settings->Pos.x + 8, copy->centre().y));
      h.harness.ui.wheel(0, -1);
      h.harness.frames(2);
    }
    EXPECT_TRUE(test::write_png(folder / (std::string(c.code) + std::to_string(int(c.font_size)) + "-end.png"),
                                h.harness.ui.picture()).ok());
    texts = h.texts_inside(*settings);
    for (const char* label : {"Close", "Save Settings"}) EXPECT_TRUE(whole_or_elided(texts, h.shown(label))) << label;
    apart(texts);
    // The footer's buttons still answer.
    const std::optional<test::DrawnText> close = test::find_drawn_text(texts, h.shown("Close"));
    ASSERT_TRUE(close.has_value());
    h.harness.ui.click(close->centre());
    h.harness.frames(3);
    EXPECT_FALSE(h.harness.app->settings_window.open);
  }
}

// At the smallest and the default window, in each language, with and
// without a status line: the footer's buttons stand at the window's
// bottom, the body taking the room above them.
TEST(SettingsWindowLayout, TheBodyTakesTheRoomDownToTheFooter) {
  for (const char* code : {"en", "ja", "ko", "zh-CN"}) {
    for (const ImVec2 display : {ImVec2(960, 680), ImVec2(1360, 920)}) {
      for (const bool status : {false, true}) {
        SCOPED_TRACE(std::string(code) + " " + std::to_string(int(display.x)) + (status ? " with a status" : ""));
        SettingsInFonts h("settings-footer", display, code, 13);
        // The status is set directly, with nothing saved, so the line appears without any other
        // change; the frames then lay the window out again with room for it.
        if (status) {
          h.harness.app->settings_window.status = "Saved to settings.json";
          h.harness.frames(3);
        }
        const ImGuiWindow* settings = h.window("###settings");
        ASSERT_NE(settings, nullptr);
        const std::vector<test::DrawnText> texts = h.texts_inside(*settings);
        const std::optional<test::DrawnText> save = test::find_drawn_text(texts, h.shown("Save Settings"));
        ASSERT_TRUE(save.has_value());
        // The lowest text expected in the window: the button's, or the status line's, which has to
        // stand below it.
        float last = save->max.y;
        if (status) {
          const std::optional<test::DrawnText> line = test::find_drawn_text(texts, h.shown("Saved to settings.json"));
          ASSERT_TRUE(line.has_value());
          EXPECT_GT(line->min.y, save->max.y);
          last = line->max.y;
        }
        // Below the last line: its frame's padding, the window's padding
        // and the border, a few points.
        const float gap = settings->Pos.y + settings->Size.y - last;
        EXPECT_GE(gap, 0);
        EXPECT_LE(gap, h.harness.ui.context()->Style.FramePadding.y + settings->WindowPadding.y + 6) << gap;
        // No scroll range on the window itself: content too tall for it must scroll in the body,
        // or the footer would move away with it.
        EXPECT_EQ(settings->ScrollMax.y, 0);
      }
    }
  }
}

// The Eyedropper Preview row found by the search, in each language: while
// it is on, the loupe the canvas shows is drawn under it, over the
// document's middle pixel (of the new, transparent canvas: "Transparent"),
// its centre cell outlined in black.
TEST(SettingsWindowLayout, TheEyedropperPreviewRowShowsTheLoupe) {
  for (const char* code : {"en", "ja", "ko", "zh-CN"}) {
    SCOPED_TRACE(code);
    SettingsInFonts h("settings-loupe", ImVec2(960, 680), code, 13);
    h.harness.ui.type("eyedropper");
    // One character a frame, then the rows it leaves settle.
    h.harness.frames(16);
    const ImGuiWindow* settings = h.window("###settings");
    ASSERT_NE(settings, nullptr);
    const std::vector<test::DrawnText> texts = h.texts_inside(*settings);
    const std::optional<test::DrawnText> title = test::find_drawn_text(texts, h.shown("Eyedropper Preview"));
    ASSERT_TRUE(title.has_value());
    const std::optional<test::DrawnText> colour = test::find_drawn_text(texts, h.shown("Transparent"));
    ASSERT_TRUE(colour.has_value());
    EXPECT_GT(colour->min.y, title->max.y);
    // The grid stands above the colour's text, its centre cell outlined.
    EXPECT_TRUE(test::drawn_colour_within(h.harness.ui, ImVec2(colour->min.x - 40, colour->min.y - 130),
                                          ImVec2(colour->max.x + 40, colour->min.y), IM_COL32(0, 0, 0, 255)));
  }
}

TEST(SettingsWindowLayout, ThePageListShowsEveryTitleWholeAtTheLargestFont) {
  const struct {
    const char* code;
    ImVec2 display;
  } cases[] = {{"en", ImVec2(1360, 920)}, {"en", ImVec2(960, 680)}, {"ja", ImVec2(960, 680)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + std::to_string(int(c.display.x)));
    SettingsInFonts h("settings-pages", c.display, c.code, 22);
    const std::filesystem::path folder = test::desktop_test_folder(TAVELU_BINARY_DIR "/desktop-tests", "settings-pages");
    EXPECT_TRUE(test::write_png(folder / (std::string(c.code) + std::to_string(int(c.display.x)) + ".png"),
                                h.harness.ui.picture()).ok());
    const ImGuiWindow* pages = h.window("##settings-pages");
    ASSERT_NE(pages, nullptr);
    const std::vector<test::DrawnText> texts = h.texts_inside(*pages);
    for (const char* title : {"All Settings", "Appearance", "Workspace and Layout", "Painting and Pen",
                              "Keyboard Shortcuts", "Plugins"}) {
      const std::optional<test::DrawnText> drawn = test::find_drawn_text(texts, h.shown(title));
      ASSERT_TRUE(drawn.has_value()) << title;
      // The lookup shows that the title was drawn under its full wording, but text past the clip
      // edge would still be listed while the user sees it cut; this compares its right end with
      // that edge.
      EXPECT_LE(drawn->max.x, pages->InnerClipRect.Max.x) << title;
    }
  }
}

TEST(SettingsDraft, DensityButtonsSetSevenSizes) {
  const struct {
    bool compact;
    // In the order of the checks below. They are small whole numbers, which floats hold exactly,
    // so plain equality is enough.
    float item, section, panel, outer, control, toolbar, tab;
  } cases[] = {{true, 4, 8, 6, 4, 24, 32, 28}, {false, 4, 12, 8, 6, 26, 34, 30}};
  for (const auto& c : cases) {
    configuration::Appearance look;
    // Neither density sets the title height. 50 is a value of its own, so the check at the end
    // shows that it was left alone.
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
  // Compares the whole appearance, so a default changed without its density value, or a density
  // that touches some other field, fails here.
  EXPECT_EQ(comfortable, defaults);
}

// Drafts are edited as a JSON tree and read back into settings with `built`, the unedited tree,
// alongside. Sizes too small for the font are raised, and one unreadable value refuses the whole
// draft.
TEST(SettingsDraft, ReadBackNormalisesSizesAndRefusesUnreadableValues) {
  const configuration::Settings original = configuration::default_settings("/nowhere/settings.json");
  std::string error;
  const json::Value built = settings_tree(original, error).value();

  json::Value draft = built;
  set_at_path(draft, "ui.font_size", 22);
  // Too low on purpose: a font of 22 needs a control of at least 30, which in turn needs a title
  // and toolbar of at least 36, and the tab must reach 32.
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
  // A good edit beside the unreadable theme, which is a number where text belongs. It must not be
  // applied either: `movement` has to stay as it was, so a refused draft leaves nothing half done.
  set_at_path(bad, "movement.step", 7);
  working = original;
  EXPECT_EQ(apply_draft_sections(working, bad, built), std::optional<std::string>("Invalid Setting Value"));
  EXPECT_EQ(working.ui, original.ui);
  EXPECT_EQ(working.movement, original.movement);

  // Paths through non-objects read as null and are made objects on writing.
  json::Value tree = json::Value{{"ui", 3}};
  EXPECT_TRUE(value_at_path(tree, "ui.font_size").is_null());
  EXPECT_TRUE(value_at_path(tree, "painting.variation.seed").is_null());
  // The 3 under "ui" is replaced by an object to hold the new member, and the next call creates
  // both "painting" and "variation" on its way. Reading the same paths just before created
  // nothing.
  set_at_path(tree, "ui.font_size", 14);
  set_at_path(tree, "painting.variation.seed", 9);
  EXPECT_EQ(tree, json::parse(R"({"ui":{"font_size":14},"painting":{"variation":{"seed":9}}})").value());
}

}  // namespace
}  // namespace tavelu::desktop
