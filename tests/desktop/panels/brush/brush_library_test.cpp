// The brush library's command side over a real App: capturing the current
// brush as a draft, the draft's Save rule and upsert arguments, and the
// export through the file dialog with every preset id in order.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <filesystem>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "application/session/session_event_log.h"
#include "desktop/app/app_fixture.h"
#include "desktop/app/desktop_action.h"
#include "desktop/panels/brush/library/library_header.h"
#include "desktop/panels/brush/library/saved_brush_cards.h"
#include "desktop/panels/brush/saved_brushes.h"
#include "desktop/panels/brush/tool_recall.h"
#include "support/frame_text.h"

namespace tavelu::desktop {
namespace {

// Exercises saved brush presets from capture to file, checking the draft, the logged actions and
// what lands on disk. A capture of the current tool becomes a PresetDraft, the draft becomes the
// arguments of brush.presets.upsert, and the library that results feeds both the export menu and
// the saved cards. The menu tests find their targets by drawn text, click them, and then read the
// session's event log past a remembered sequence number. The library token ties the steps
// together: a draft or export keeps the token it was made under, and is turned down once the
// library's token differs.
struct LibraryTest : ::testing::Test {
  void SetUp() override { app = &harness.start(); }
  PresetDraft draft_of_current() {
    auto captured = capture_current_brush(app->session(), app->runtime->registry);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so compiles only in a
    // void function.
    EXPECT_TRUE(captured.ok()) << (captured.ok() ? "" : captured.error().message);
    return new_preset_draft(std::move(captured).value(), app->session().presets.token);
  }
  AppHarness harness{"brush-library"};
  App* app = nullptr;
};

TEST_F(LibraryTest, OnlyABrushOrEraserIsCapturedAndAnEraserDraftIsCalledMyBrush) {
  recall_tool_selection(*app, "picker");
  // Confirms the switch took place, so the refusal below is about the picker and not about a
  // leftover tool.
  ASSERT_EQ(app->session().selected_tool, "picker");
  const auto refused = capture_current_brush(app->session(), app->runtime->registry);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), (ActionError{"brush_presets", "Select a Brush or Eraser before saving a preset"}));

  recall_tool_selection(*app, "eraser");
  const PresetDraft draft = draft_of_current();
  EXPECT_EQ(draft.name, "My Brush");
  EXPECT_EQ(draft.tool_id, "eraser");
  EXPECT_EQ(draft.owner, "painting");
  EXPECT_FALSE(draft.preset_id);
  EXPECT_TRUE(draft.error.empty());
  EXPECT_EQ(draft.library_token, app->session().presets.token);
}

TEST_F(LibraryTest, ABlankNameOrAChangedLibraryKeepsSaveDisabledAndNamesGoUntrimmed) {
  PresetDraft draft = draft_of_current();
  const std::uint64_t token = draft.library_token;
  // Tabs, U+3000 and U+00A0 count as blank just as spaces do, while "  x" passes because one
  // visible character is enough. The last row keeps the good name "Ink" and moves only the token
  // by one, so the token alone disables Save.
  const struct {
    const char* name;
    std::uint64_t token;
    bool enabled;
  } cases[] = {
      {"", token, false},        {"   ", token, false}, {"\t\u3000\u00A0", token, false},
      {"  x", token, true},      {"Ink", token, true},  {"Ink", token + 1, false},
  };
  for (const auto& c : cases) {
    draft.name = c.name;
    EXPECT_EQ(preset_draft_can_save(draft, c.token), c.enabled) << '"' << c.name << '"';
  }
  draft.name = "  x";
  auto args = preset_upsert_arguments(draft);
  ASSERT_TRUE(args.ok()) << args.error();
  EXPECT_EQ((*args)["name"], "  x");
  EXPECT_EQ((*args)["tool_id"], "brush");
  EXPECT_EQ((*args)["expected_library_token"], token);
  EXPECT_TRUE((*args)["parameters"].is_object());
  // A draft without an id leaves the key out altogether; giving it the id 7 below makes the key
  // appear.
  EXPECT_FALSE(args->contains("preset_id"));
  draft.preset_id = 7;
  EXPECT_EQ((*preset_upsert_arguments(draft))["preset_id"], 7);
}

// The brush panel's library menu as a user works it, in whole frames of
// the program with the Brush tab shown, each file chosen in a later frame
// as the system's dialog answers.
struct LibraryMenuTest : ::testing::Test {
  // The fonts are chosen before the application starts. The Brush tab must then be focused and
  // drawn, because the helpers below locate everything by the text on screen.
  void SetUp() override {
    // The entries end in "…", which the toolkit's own font lacks.
    harness.use_program_fonts();
    app = &harness.start();
    harness.frames(2);
    ASSERT_TRUE(run_desktop_action(*app, "window.command", json::Value{{"panel", "brush"}, {"operation", "focus"}}));
    harness.frames(3);
  }
  // Captures afresh on each call so that the draft carries the token left by the preceding upsert.
  // One draft reused for several names would go out with an outdated token.
  void add_preset(const char* name) {
    auto captured = capture_current_brush(app->session(), app->runtime->registry);
    ASSERT_TRUE(captured.ok());
    PresetDraft draft = new_preset_draft(std::move(captured).value(), app->session().presets.token);
    draft.name = name;
    ASSERT_TRUE(run_desktop_action(*app, "brush.presets.upsert", *preset_upsert_arguments(draft))) << app->status_text;
  }
  // The label once a frame draws it.
  std::optional<test::DrawnText> find(std::string_view label) {
    std::optional<test::DrawnText> found;
    // Looks at the frame already drawn before asking for another, so a label on screen costs no
    // extra frame. The result is empty after ten misses, and callers must check it.
    for (int i = 0; i < 10 && !(found = test::find_drawn_text(test::drawn_texts(harness.ui), label)); ++i)
      harness.frame();
    return found;
  }
  // "···" beside "Save Current Brush", clicked, then `entry` of its menu;
  // `meanwhile` runs once the entry's release asked for the file, before
  // the dialog answers.
  void choose_from_library_menu(std::string_view entry, const std::function<void()>& meanwhile = {}) {
    const auto save = find("Save Current Brush");
    ASSERT_TRUE(save);
    std::optional<test::DrawnText> menu;
    // The dots alone do not identify the button, so position decides: right of the save label,
    // with its centre inside the label's height. If several texts qualify, the last one in drawing
    // order is kept.
    for (const test::DrawnText& text : test::drawn_texts(harness.ui))
      if (text.text == "\u00B7\u00B7\u00B7" && text.min.x > save->max.x && text.centre().y > save->min.y &&
          text.centre().y < save->max.y)
        menu = text;
    // A failed ASSERT leaves only this helper; the calling test carries on to its own checks.
    ASSERT_TRUE(menu) << "no library menu button";
    harness.ui.click(menu->centre());
    harness.frames(3);
    const auto item = find(entry);
    ASSERT_TRUE(item) << "no entry " << entry;
    harness.ui.click(item->centre());
    // Enough frames for the dialog to be asked but not yet answered. The late export test asserts
    // both inside `meanwhile`, so changing this count can break it.
    harness.frames(2);
    if (meanwhile) meanwhile();
    harness.frames(4);
  }
  // The comparison is strict: passing the log's latest sequence number excludes everything logged
  // up to then. Events with another payload type are skipped, and the matches are returned as
  // copies.
  std::vector<application::ActionEvent> sent_since(std::uint64_t since, std::string_view action) const {
    std::vector<application::ActionEvent> found;
    for (const application::SessionEvent& event : app->session().events.entries())
      if (event.sequence > since)
        if (const auto* logged = std::get_if<application::ActionEvent>(&event.payload))
          if (logged->action == action) found.push_back(*logged);
    return found;
  }
  AppHarness harness{"brush-library-menu"};
  App* app = nullptr;
};

TEST_F(LibraryMenuTest, ExportAsksTheDialogForMyBrushesJsonAndSendsEveryIdInOrder) {
  for (const char* name : {"Soft Round", "Ink", "Chalk"}) add_preset(name);
  std::vector<std::uint64_t> ids;
  // The expected order is read from the library itself, not assumed to be the order of adding.
  for (const auto& preset : app->session().presets.library.items) ids.push_back(preset.id);
  ASSERT_EQ(ids.size(), 3u);

  const std::filesystem::path file = harness.folder / "exported.json";
  // The answer has to be queued before the menu is used, since the dialog is asked during the
  // click's frames.
  harness.dialogs.answer_file_later(file);
  const std::uint64_t since = app->session().events.latest();
  choose_from_library_menu("Export Brushes\u2026");

  ASSERT_EQ(harness.dialogs.asked().size(), 1u);
  // std::get throws if the recorded request is of another kind, so this line also checks that a
  // file was asked for.
  const auto& asked = std::get<windowing::ScriptedDialogs::AskedFile>(harness.dialogs.asked()[0]);
  EXPECT_TRUE(asked.request.save);
  EXPECT_EQ(asked.request.default_name, "My Brushes.json");
  EXPECT_EQ(asked.request.filters, (std::vector<windowing::FileFilter>{{"TaVeLu brush presets", "*.json"},
                                                                        {"All files", "*.*"}}));
  EXPECT_EQ(asked.request.default_extension, "json");

  const std::vector<application::ActionEvent> exports = sent_since(since, "brush.presets.export");
  ASSERT_EQ(exports.size(), 1u);
  EXPECT_EQ(exports[0].args["path"], file.string());
  EXPECT_EQ(exports[0].args["expected_library_token"], app->session().presets.token);
  // JSON arrays compare element by element, so the same ids in another order would fail.
  json::Value expected_ids = json::Value::array();
  for (const std::uint64_t id : ids) expected_ids.push_back(id);
  EXPECT_EQ(exports[0].args["preset_ids"], expected_ids);
  EXPECT_TRUE(exports[0].success) << exports[0].error.value_or("");
  EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(LibraryMenuTest, ACancelledDialogRunsNothing) {
  add_preset("Soft Round");
  for (const char* entry : {"Import Brushes\u2026", "Export Brushes\u2026"}) {
    SCOPED_TRACE(entry);
    harness.dialogs.answer_file_later(std::nullopt);
    const std::uint64_t since = app->session().events.latest();
    choose_from_library_menu(entry);
    EXPECT_TRUE(sent_since(since, "brush.presets.import").empty());
    EXPECT_TRUE(sent_since(since, "brush.presets.export").empty());
  }
  // Shows that both entries really reached the dialog. Without this, the empty logs above would
  // also pass if no dialog had opened.
  EXPECT_EQ(harness.dialogs.asked().size(), 2u);
}

// The dialog runs beside the frames: a library that changes before the
// file is chosen is not the one the user asked to export, and the export
// the menu asked for is refused rather than writing another library.
TEST_F(LibraryMenuTest, AnExportCarriesTheLibrarySeenWhenTheMenuWasUsed) {
  add_preset("Soft Round");
  // Token and id are read before the menu is used, because `meanwhile` changes the library.
  const std::uint64_t token = app->session().presets.token;
  const std::uint64_t first = app->session().presets.library.items.front().id;
  const std::filesystem::path file = harness.folder / "late.json";
  harness.dialogs.answer_file_later(file);
  const std::uint64_t since = app->session().events.latest();
  choose_from_library_menu("Export Brushes\u2026", [&] {
    ASSERT_EQ(harness.dialogs.asked().size(), 1u);
    ASSERT_TRUE(sent_since(since, "brush.presets.export").empty()) << "answered before the library changed";
    // Moves the library to a new token while the dialog is still open.
    add_preset("Ink");
  });
  const std::vector<application::ActionEvent> exports = sent_since(since, "brush.presets.export");
  ASSERT_EQ(exports.size(), 1u);
  EXPECT_EQ(exports[0].args["expected_library_token"], token);
  // Only the first id, although the library holds two presets by the time the file is chosen.
  EXPECT_EQ(exports[0].args["preset_ids"], json::Value::array({first}));
  // A refused export is still logged as one event, so the refusal shows in its success flag and in
  // the absent file.
  EXPECT_FALSE(exports[0].success);
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace tavelu::desktop

namespace tavelu::desktop {
namespace {

TEST_F(LibraryTest, ACardIsActiveOnlyWhileTheCurrentBrushEqualsItExactly) {
  PresetDraft draft = draft_of_current();
  draft.name = "Soft Round";
  ASSERT_TRUE(run_desktop_action(*app, "brush.presets.upsert", *preset_upsert_arguments(draft)));
  std::vector<SavedBrushCard> cards = saved_brush_cards(app->session().presets.library, app->runtime->registry);
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_TRUE(saved_brush_card_active(cards[0], app->session(), app->runtime->registry));
  // A difference of 0.0001 is enough to make the card inactive, which rules out a comparison with
  // a looser tolerance.
  cards[0].parameters.hardness += 1e-4f;
  EXPECT_FALSE(saved_brush_card_active(cards[0], app->session(), app->runtime->registry));
  // NaN equals nothing, itself included, so such a card can't count as equal to the current brush.
  cards[0].parameters.hardness = std::nanf("");
  EXPECT_FALSE(saved_brush_card_active(cards[0], app->session(), app->runtime->registry));
  // The search ignores letter case and yields indices into `cards`, not preset ids. The NaN
  // hardness set above does not keep the card from being found.
  EXPECT_EQ(matching_saved_brushes(cards, "SOFT"), (std::vector<std::size_t>{0}));
}

TEST(SavedBrushCard, TheStandInWaveIsOnePeriodThroughTwentyOnePoints) {
  // Starts at x 10, spans 100, centres on y 50 and has a height of 20. Twenty-one points make
  // twenty steps, so a quarter period falls on index 5 (y 46.4), the half on 10 and three quarters
  // on 15 (y 53.6).
  const std::vector<WavePoint> wave = placeholder_wave(10, 100, 50, 20);
  ASSERT_EQ(wave.size(), 21u);
  EXPECT_FLOAT_EQ(wave.front().x, 10);
  EXPECT_FLOAT_EQ(wave.back().x, 110);
  EXPECT_NEAR(wave[5].y, 50 - 3.6, 1e-4);   // a quarter period: the amplitude 0.18 × 20
  EXPECT_NEAR(wave[10].y, 50, 1e-4);
  EXPECT_NEAR(wave[15].y, 50 + 3.6, 1e-4);
  // Width grows far more slowly than radius: from 1 to 40 the radius grows fortyfold, the width
  // from 0.75 to 4, a little over fivefold.
  const struct {
    float radius, width;
  } widths[] = {{1, 0.75f}, {10, 2.2f}, {40, 4}};
  for (const auto& c : widths) EXPECT_NEAR(placeholder_wave_width(c.radius), c.width, 1e-5) << c.radius;
}

}  // namespace
}  // namespace tavelu::desktop
