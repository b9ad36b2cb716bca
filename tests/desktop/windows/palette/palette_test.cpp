// The command palette: its keys in both modes, shortcut recording from a
// frame's events, and the window over a desktop App (running a row, the
// binding editor, refused and failed saves, Escape).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../../app/app_fixture.h"
#include "application/session/painting_session.h"
#include "configuration/command_table.h"
#include "configuration/keymap.h"
#include "configuration/shortcut.h"
#include "desktop/commands/command_search.h"
#include "desktop/requests/request_openers.h"
#include "desktop/windows/palette/palette_model.h"
#include "desktop/windows/palette/palette_window.h"

namespace tavelu::desktop {
namespace {

// The index is the row's place in the built-in command table, the same number that ranked_rows
// holds, so the two compare directly. An unknown id has no value to unwrap.
std::size_t row_of(std::string_view id) { return configuration::builtin_command_index(id).value(); }

// Mode and query must be set before the list is built, since both decide which rows it holds.
// Changing either afterwards needs another build.
CommandPaletteState listed(bool shortcuts_mode, std::string_view query = "") {
  CommandPaletteState state;
  state.listing_mode = shortcuts_mode;
  state.query_text = std::string(query);
  build_command_list(state, configuration::default_keymap());
  return state;
}

// Tells the two modes apart by content: rows bound to gestures, such as the held hand tool, belong
// only to the shortcuts list.
bool lists_gesture(const CommandPaletteState& state) {
  for (std::size_t row : state.ranked_rows)
    if (row_facts(configuration::default_keymap(), row).gesture) return true;
  return false;
}

// Drives the key handling without a window: a state and a set of pressed keys go in, and a new
// selection, a chosen row or an edit request comes out.
TEST(PaletteKeys, EachKeyInEachMode) {
  const configuration::Keymap keymap = configuration::default_keymap();
  struct Case {
    const char* name;
    bool shortcuts_mode;
    const char* query;
    std::size_t selected;  // 1000: the last row
    PaletteKeys keys;
    std::size_t selected_after;  // 1000: the last row
    bool chosen;
    std::optional<BindingEditMode> edit;
    bool edit_has_row;
  };
  // The selection stops at both ends and does not wrap. Enter runs a row in the palette but opens
  // its editor in shortcuts mode, where F2 edits as well and F3 records.
  const Case cases[] = {
      {"down on the last row stays", false, "", 1000, {.down = true}, 1000, false, {}, false},
      {"down moves one", false, "", 0, {.down = true}, 1, false, {}, false},
      {"up on the first row stays", false, "", 0, {.up = true}, 0, false, {}, false},
      {"up from beyond the list lands on the last row", false, "save", 500, {.up = true}, 1000, false, {}, false},
      {"enter runs in the palette", false, "", 2, {.enter = true}, 2, true, {}, false},
      {"enter edits in shortcuts mode", true, "", 2, {.enter = true}, 2, false, BindingEditMode::edit, true},
      {"f2 edits in shortcuts mode", true, "", 0, {.f2 = true}, 0, false, BindingEditMode::edit, true},
      {"f3 records in shortcuts mode", true, "", 0, {.f3 = true}, 0, false, BindingEditMode::record, true},
      {"f2 and f3 do nothing in the palette", false, "", 0, {.f2 = true, .f3 = true}, 0, false, {}, false},
      {"enter on an empty list edits nothing", true, "qqqqqqqqzzzz", 0, {.enter = true}, 0, false,
       BindingEditMode::edit, false},
      {"enter on an empty list runs nothing", false, "qqqqqqqqzzzz", 0, {.enter = true}, 0, false, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandPaletteState state = listed(c.shortcuts_mode, c.query);
    // An empty list needs its own case, because size() - 1 on an unsigned zero would wrap to a
    // huge index.
    const std::size_t last = state.ranked_rows.empty() ? 0 : state.ranked_rows.size() - 1;
    // The marker 1000 is resolved per case, since the last row depends on how many rows the query
    // leaves. The 500 in one case is meant literally, as an index past the end.
    state.selected_index = c.selected == 1000 ? last : c.selected;
    PaletteOutputs outputs;
    apply_palette_keys(state, c.keys, keymap, outputs);
    const std::size_t expected = c.selected_after == 1000 ? last : c.selected_after;
    EXPECT_EQ(state.selected_index, expected);
    EXPECT_EQ(outputs.chosen.has_value(), c.chosen);
    if (c.chosen) {
      // The output is a command table row, not a position in the list, so it is compared through
      // ranked_rows.
      EXPECT_EQ(*outputs.chosen, state.ranked_rows[state.selected_index]);
    }
    ASSERT_EQ(outputs.edit.has_value(), c.edit.has_value());
    if (outputs.edit) {
      EXPECT_EQ(outputs.edit->mode, *c.edit);
      // In shortcuts mode Enter on an empty list still produces an edit request, only without a
      // row, so whoever handles the request must check for one.
      EXPECT_EQ(outputs.edit->row.has_value(), c.edit_has_row);
      if (c.edit_has_row) {
        EXPECT_EQ(*outputs.edit->row, state.ranked_rows[state.selected_index]);
      }
    }
  }
}

TEST(PaletteKeys, TabSwitchesModeKeepsTheQueryAndListsGesturesOnlyForShortcuts) {
  const configuration::Keymap keymap = configuration::default_keymap();
  // The query is only a prompt sign and blanks, so it filters nothing and any difference between
  // the two lists comes from the mode.
  CommandPaletteState state = listed(false, ">  ");
  EXPECT_FALSE(lists_gesture(state));
  PaletteOutputs outputs;
  // Tab flips the mode and rebuilds the list in the same call; the checks below run without
  // another build.
  apply_palette_keys(state, PaletteKeys{.tab = true}, keymap, outputs);
  EXPECT_TRUE(state.listing_mode);
  EXPECT_EQ(state.query_text, ">  ");
  EXPECT_TRUE(lists_gesture(state));
  // ">" and blanks list every row of the mode, in table order.
  EXPECT_EQ(state.ranked_rows.size(), configuration::kBuiltinCommandCount);
  // With nothing to rank by, rows keep the table's order, so ranked_rows must come out ascending.
  EXPECT_TRUE(std::is_sorted(state.ranked_rows.begin(), state.ranked_rows.end()));
  apply_palette_keys(state, PaletteKeys{.tab = true}, keymap, outputs);
  EXPECT_FALSE(state.listing_mode);
  EXPECT_FALSE(lists_gesture(state));
}

// Events are scanned in order, and the first that can serve as a shortcut wins. Everything before
// it is skipped without stopping the recording.
TEST(PaletteRecording, TheFirstUsableEventGivesTheShortcut) {
  using ui::Key;
  const ui::Modifiers none{};
  const ui::Modifiers shift{.shift = true};
  const ui::Modifiers ctrl{.ctrl = true};
  struct Case {
    const char* name;
    std::vector<ui::InputEvent> events;
    std::optional<std::string> expected;
  };
  // A shifted bracket is written as the key with its modifier, "Shift+[", not as the character it
  // types. The wheel's direction is dropped. Enter is passed over even with Ctrl held, and a
  // release never counts.
  const std::vector<Case> cases = {
      {"shift and open bracket", {ui::KeyEvent{Key::OpenBracket, {}, true, false, shift}}, "Shift+["},
      {"ctrl and the wheel", {ui::WheelEvent{0, -1, ctrl}}, "Ctrl+Wheel"},
      {"escape and enter are passed over",
       {ui::KeyEvent{Key::Escape, {}, true, false, none}, ui::KeyEvent{Key::Enter, {}, true, false, ctrl}},
       std::nullopt},
      {"releases, text and keys without a code are passed over",
       {ui::KeyEvent{Key::A, {}, false, false, none}, ui::TextEvent{"a"}, ui::KeyEvent{Key::Insert, {}, true, false, none},
        ui::PointerButtonEvent{}, ui::KeyEvent{Key::F5, {}, true, false, none}},
       "F5"},
      {"after escape the next key counts",
       {ui::KeyEvent{Key::Escape, {}, true, false, none}, ui::KeyEvent{Key::K, {}, true, false, ctrl}}, "Ctrl+K"},
      {"only the first one", {ui::KeyEvent{Key::Z, {}, true, false, ctrl}, ui::WheelEvent{0, 1, none}}, "Ctrl+Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<configuration::Shortcut> shortcut = recorded_shortcut(c.events);
    // Asserted, not just expected, because the code below unwraps both values once one of them is
    // present.
    ASSERT_EQ(shortcut.has_value(), c.expected.has_value());
    if (shortcut) {
      EXPECT_EQ(configuration::format_shortcut(*shortcut), *c.expected);
    }
  }
}

// The palette over an App: each frame runs the whole update step.
struct PaletteHarness {
  explicit PaletteHarness(std::string_view name) : harness(name), app(harness.start()) { harness.frames(2); }
  // Opens the palette directly, without its key combination. Tests that care about the opening
  // keystroke send Ctrl+Shift+P themselves.
  void open() {
    open_command_palette(app);
    harness.frames(2);
  }
  // Valid only while the palette is open, since the optional is dereferenced unchecked. Tests
  // assert that it is there before relying on it after input that might close it.
  CommandPaletteState& palette() { return *app.actions.dialogs.palette; }
  // Declared before app, which is initialised from this harness's start().
  AppHarness harness;
  App& app;
};

TEST(PaletteWindow, TypingNewLayerAndEnterAddsALayer) {
  PaletteHarness h("palette-new-layer");
  const std::size_t layers = h.app.session().document.layers.rasters.size();
  h.open();
  // Typed without a click first, so this also shows that the search field has the keyboard as soon
  // as the palette opens.
  h.harness.ui.type("new layer");
  h.harness.frames(2);
  ASSERT_TRUE(h.app.actions.dialogs.palette);
  EXPECT_EQ(h.palette().query_text, "new layer");
  ASSERT_FALSE(h.palette().ranked_rows.empty());
  // Checked before Enter, so that a change in ranking shows up here and not as a puzzling layer
  // count below.
  EXPECT_EQ(h.palette().ranked_rows.front(), row_of("layer.new"));
  h.harness.ui.tap(ui::Key::Enter);
  h.harness.frames(3);
  // Running a row closes the palette, and the count shows that the command reached the document
  // exactly once.
  EXPECT_FALSE(h.app.actions.dialogs.palette.has_value());
  EXPECT_EQ(h.app.session().document.layers.rasters.size(), layers + 1);
}

// Opening the palette holds the brush and view copies; a command chosen in it
// that edits them (zoom, brush size, colours) still reaches the session.
TEST(PaletteWindow, ACommandChosenAfterCtrlShiftPEditsTheBrushOrTheView) {
  struct Case {
    const char* query;
    std::string_view row;
  };
  // One command for each kind of copied value: the view, the brush size and the colours.
  const Case cases[] = {{"zoom in", "view.zoom_in"}, {"larger brush", "brush.larger"}, {"swap colors", "color.swap"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    // A new App for every case, so a zoom or a colour swap from one case cannot leak into the
    // next.
    PaletteHarness h("palette-mirror");
    const application::PaintingSession& session = h.app.session();
    // Copies of the values before the command. The session itself is held by reference, so reading
    // it again later shows the edited state.
    const float zoom = session.view.zoom;
    const float radius = session.parameters.radius;
    const std::string color = session.parameters.color;
    const std::string background = session.parameters.background_color;
    // Opened by the real key combination, because the held copies come from the keyboard path and
    // open() would go around it.
    h.harness.ui.key(ui::Key::P, true, ui::Modifiers{.ctrl = true, .shift = true});
    h.harness.ui.key(ui::Key::P, false, ui::Modifiers{}, false, 1);
    h.harness.frames(3);
    ASSERT_TRUE(h.app.actions.dialogs.palette.has_value());
    h.harness.ui.type(c.query);
    h.harness.frames(2);
    ASSERT_FALSE(h.palette().ranked_rows.empty());
    ASSERT_EQ(h.palette().ranked_rows.front(), row_of(c.row));
    h.harness.ui.tap(ui::Key::Enter);
    h.harness.frames(3);
    EXPECT_FALSE(h.app.actions.dialogs.palette.has_value());
    if (c.row == "view.zoom_in") {
      EXPECT_GT(session.view.zoom, zoom);
    } else if (c.row == "brush.larger") {
      EXPECT_GT(session.parameters.radius, radius);
    } else {
      // Both colours are checked crosswise: a command that only copied one over the other would
      // fail one of the two.
      EXPECT_EQ(session.parameters.color, background);
      EXPECT_EQ(session.parameters.background_color, color);
    }
  }
}

TEST(PaletteWindow, AGestureRowOpensItsEditorAndEscapeClosesOnlyTheEditor) {
  PaletteHarness h("palette-gesture");
  h.open();
  h.harness.ui.tap(ui::Key::Tab);
  h.harness.frames(2);
  ASSERT_TRUE(h.palette().listing_mode);
  h.harness.ui.type("Temporary Hand");
  h.harness.frames(2);
  ASSERT_FALSE(h.palette().ranked_rows.empty());
  EXPECT_EQ(h.palette().ranked_rows.front(), row_of("hold.pan"));
  // A gesture has nothing to run, so Enter leads to the editor, which starts with the row's
  // present binding, "Space". The command queue must stay empty.
  h.harness.ui.tap(ui::Key::Enter);
  h.harness.frames(2);
  ASSERT_TRUE(h.palette().editor.has_value());
  EXPECT_EQ(h.palette().editor->row, row_of("hold.pan"));
  EXPECT_EQ(h.palette().editor->text, "Space");
  EXPECT_TRUE(h.app.commands.queued.empty());
  // The first Escape is used up by the editor and the second closes the palette. If one press did
  // both, the user would lose the list as well.
  h.harness.ui.tap(ui::Key::Escape);
  h.harness.frames(2);
  ASSERT_TRUE(h.app.actions.dialogs.palette.has_value());
  EXPECT_FALSE(h.palette().editor.has_value());
  h.harness.ui.tap(ui::Key::Escape);
  h.harness.frames(2);
  EXPECT_FALSE(h.app.actions.dialogs.palette.has_value());
}

TEST(PaletteWindow, RecordingTakesShiftBracketAndNeverEscapeOrEnter) {
  PaletteHarness h("palette-record");
  h.open();
  h.palette().listing_mode = true;
  // The list was built for palette mode when the window opened, so after the mode is set by hand
  // it has to be built again, this time from the App's own bindings.
  build_command_list(h.palette(), h.app.settings.keybindings);
  h.palette().selected_index = 0;
  h.harness.ui.tap(ui::Key::F3);
  h.harness.frames(2);
  ASSERT_TRUE(h.palette().editor.has_value());
  // F3 opens the editor and starts listening at once; no separate step is needed to begin
  // recording.
  ASSERT_TRUE(h.palette().recording);
  h.harness.ui.tap(ui::Key::OpenBracket, ui::Modifiers{.shift = true});
  h.harness.frames(2);
  // Recording ends with the first usable event, so later keys are ordinary typing again.
  EXPECT_FALSE(h.palette().recording);
  EXPECT_EQ(h.palette().editor->text, "Shift+[");
}

// Typing after a recorded shortcut adds to it: the field takes the
// recorded text with its cursor after the last character.
TEST(PaletteWindow, TypingAfterARecordedShortcutGoesOnAfterIt) {
  PaletteHarness h("palette-record-then-type");
  h.harness.ui.key(ui::Key::P, true, ui::Modifiers{.ctrl = true, .shift = true});
  h.harness.ui.key(ui::Key::P, false, ui::Modifiers{}, false, 1);
  h.harness.frames(3);
  ASSERT_TRUE(h.app.actions.dialogs.palette.has_value());
  h.harness.ui.tap(ui::Key::Tab);
  h.harness.frames(2);
  h.harness.ui.type("Temporary Hand");
  h.harness.frames(2);
  ASSERT_FALSE(h.palette().ranked_rows.empty());
  ASSERT_EQ(h.palette().ranked_rows.front(), row_of("hold.pan"));
  h.harness.ui.tap(ui::Key::F3);
  h.harness.frames(2);
  ASSERT_TRUE(h.palette().recording);
  // The old binding is still in the field while recording waits. The recorded shortcut then
  // replaces it instead of being added to it.
  ASSERT_EQ(h.palette().editor->text, "Space");
  h.harness.ui.tap(ui::Key::OpenBracket, ui::Modifiers{.shift = true});
  h.harness.frames(3);
  ASSERT_EQ(h.palette().editor->text, "Shift+[");
  h.harness.ui.type(", Alt");
  h.harness.frames(3);
  // Had the field kept its text selected, the typing would have left only ", Alt"; with the cursor
  // at the front it would have given ", AltShift+[".
  EXPECT_EQ(h.palette().editor->text, "Shift+[, Alt");
}

TEST(PaletteWindow, SavesRefusalsAndAFailedWrite) {
  PaletteHarness h("palette-save");
  namespace fs = std::filesystem;
  h.open();
  const std::size_t undo = row_of("edit.undo");
  h.palette().listing_mode = true;
  build_command_list(h.palette(), h.app.settings.keybindings);
  struct Case {
    const char* name;
    const char* text;
    bool link_settings;
    std::string message;
    bool saved;
  };
  // An empty message means that no fixed wording is expected: the failed write need only report
  // something other than "Binding Saved". The other cases compare the whole text.
  const Case cases[] = {
      {"a reserved combination", "Alt+F4", false, "Alt+F4 Is Reserved by the Window Manager", false},
      {"two keys in one shortcut", "Ctrl+K+J", false, "Only One Regular Key per Shortcut", false},
      {"a settings file that cannot be written", "Ctrl+U", true, "", false},
      {"blank unbinds", "   ", false, "Binding Saved", true},
  };
  const fs::path real = h.app.settings.path;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A full copy of the keymap, so that a refused save can be shown to have changed no row at
    // all.
    const configuration::Keymap before = h.app.settings.keybindings;
    if (c.link_settings) {
      const fs::path link = h.harness.folder / "linked-settings.json";
      // The settings path becomes a symbolic link for this case, and saving through it is expected
      // to fail. The throwing overload is used, so the platform must allow the test to create
      // links.
      fs::create_symlink(h.harness.folder / "elsewhere.json", link);
      h.app.settings.path = link;
    }
    // The editor is filled in directly, so the case tests saving alone and not the typing or
    // recording that normally leads there.
    h.palette().editor = BindingEditorState{undo, c.text};
    save_palette_binding(h.app);
    // Put back straight after the save, before any check, so the next case writes to the real
    // settings file again.
    h.app.settings.path = real;
    if (!c.message.empty()) {
      EXPECT_EQ(h.palette().status, c.message);
    }
    if (c.saved) {
      EXPECT_FALSE(h.palette().editor.has_value());
      // Blank text is a valid binding, not an error: the row ends up with no shortcuts and the
      // editor closes as after any other save.
      EXPECT_TRUE(h.app.settings.keybindings.bindings[undo].empty());
      EXPECT_EQ(configuration::format_command_shortcuts(h.app.settings.keybindings.bindings, undo), "");
    } else {
      EXPECT_FALSE(h.palette().status.empty());
      EXPECT_NE(h.palette().status, "Binding Saved");
      ASSERT_TRUE(h.palette().editor.has_value());
      // After a refusal the editor stays open with the text as typed, so it can be corrected. The
      // keymap stays as it was even when only the write failed, so memory and file do not drift
      // apart.
      EXPECT_EQ(h.palette().editor->text, c.text);
      EXPECT_EQ(h.app.settings.keybindings, before);
    }
  }
}

TEST(PaletteWindow, RestoreDefaultsOnARowWithoutADefaultUnbindsIt) {
  PaletteHarness h("palette-restore");
  h.open();
  // A built-in command row without a default shortcut.
  std::optional<std::size_t> bare;
  const auto table = configuration::command_table();
  // Searches the table for a suitable row instead of naming one, so the test holds when defaults
  // are added or moved. The loop stops at the first match.
  for (std::size_t row = 0; row < table.size() && !bare; ++row)
    if (table[row].default_shortcuts.empty() && table[row].action.kind == configuration::CommandKind::run_command)
      bare = row;
  ASSERT_TRUE(bare);
  // The row first gets a shortcut of its own, so its current binding and its default differ and
  // the next check cannot pass by reading the wrong one.
  h.palette().editor = BindingEditorState{*bare, "Ctrl+Alt+Shift+F9"};
  save_palette_binding(h.app);
  ASSERT_EQ(h.palette().status, "Binding Saved");
  EXPECT_EQ(default_binding_text(h.app.settings.keybindings, *bare), "");
  // The counterpart: a row that does have a default gives that default's text, so the empty result
  // above is not simply what every row returns.
  EXPECT_EQ(default_binding_text(h.app.settings.keybindings, row_of("edit.undo")), "Ctrl+Z");
}

TEST(PaletteWindow, EscapeReachesOnlyTheWindowOnTop) {
  PaletteHarness h("palette-escape");
  // The dialog opens first and the palette second, which puts the palette on top. Each Escape must
  // then close one window, the topmost, and leave the one beneath it for the next press.
  refresh_new_canvas_dialog(h.app);
  h.harness.frames(2);
  ASSERT_TRUE(h.app.actions.dialogs.new_canvas.has_value());
  h.open();
  h.harness.ui.tap(ui::Key::Escape);
  h.harness.frames(2);
  EXPECT_FALSE(h.app.actions.dialogs.palette.has_value());
  EXPECT_TRUE(h.app.actions.dialogs.new_canvas.has_value());
  h.harness.ui.tap(ui::Key::Escape);
  h.harness.frames(2);
  EXPECT_FALSE(h.app.actions.dialogs.new_canvas.has_value());
}

}  // namespace
}  // namespace tavelu::desktop
