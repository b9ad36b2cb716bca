// The tab strips of the program's smallest window, in its own fonts and in
// two of its languages: the right group's strip cannot hold its three
// tabs, yet its active tab reads whole and the ordinary wheel over the
// strip brings the others within reach of a click.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../app/app_fixture.h"
#include "../app/language_files.h"
#include <imgui_internal.h>

#include "desktop/app/desktop_action.h"
#include "desktop/docking/layout_text.h"
#include "desktop/docking/window_commands.h"
#include "desktop/docking/windows_state.h"
#include "ui/frame_clock.h"
#include "support/frame_text.h"
#include "support/xvfb_session.h"

namespace tavelu::desktop {
namespace {

struct SmallestWindowStrip {
  explicit SmallestWindowStrip(const char* code, ImVec2 window = ImVec2(960, 680))
      : harness(std::string("tab-strip-") + code, window) {
    texts = language_file(code);
    harness.use_program_fonts();
    write_interface_language(harness.config, code);
    harness.start();
    harness.frames(4);
  }
  std::string shown(const std::string& english) const { return translated_text(texts, english); }
  const DockRect& strip_row() const { return harness.app->dock.chrome.at(active_tab()).tabs; }
  // The right group's active tab: the one of Layers, Brush and Color whose
  // bar was drawn.
  PanelTab active_tab() const {
    for (const PanelKind kind : {PanelKind::layers, PanelKind::brush, PanelKind::color})
      if (harness.app->dock.chrome.count(PanelTab{kind, 0}) != 0) return PanelTab{kind, 0};
    ADD_FAILURE() << "no bar of the right group";
    return PanelTab{PanelKind::layers, 0};
  }
  // The texts drawn on the strip's row.
  std::vector<test::DrawnText> strip_texts() const {
    const DockRect& row = strip_row();
    std::vector<test::DrawnText> on_row;
    for (const test::DrawnText& text : test::drawn_texts(harness.ui))
      if (text.centre().y > row.min.y && text.centre().y < row.max.y && text.centre().x > row.min.x &&
          text.centre().x < row.max.x)
        on_row.push_back(text);
    return on_row;
  }
  std::optional<test::DrawnText> strip_shows(const std::string& title) const {
    for (const test::DrawnText& text : strip_texts())
      if (text.text == title) return text;
    return std::nullopt;
  }

  // Frames as the program draws them once the scripted input is in: only
  // while the window's repaint is due or the last frame asked for one.
  void settle() {
    for (int i = 0; i < 60; ++i) {
      const bool asked = ui::take_frame_request().has_value();
      if (!asked && !harness.main_window().timed_repaints().timers().take_due(harness.clock().now())) return;
      harness.frame();
    }
  }

  // Ctrl+Shift+P, "Show Color Panel", Enter: the Color tab becomes active.
  void show_color_from_the_palette() {
    harness.ui.key(ui::Key::P, true, ui::Modifiers{.ctrl = true, .shift = true});
    harness.ui.key(ui::Key::P, false, ui::Modifiers{}, false, 1);
    harness.frames(3);
    ASSERT_TRUE(harness.app->actions.dialogs.palette);
    harness.ui.type("Show Color Panel");
    harness.frames(3);
    harness.ui.tap(ui::Key::Enter);
    harness.ui.frames_until_delivered([&](const ui::FrameInput& input) { update(*harness.app, *harness.main, input); });
    settle();
    ASSERT_EQ(active_tab(), (PanelTab{PanelKind::color, 0}));
  }

  AppHarness harness;
  json::Value texts;
};

TEST(TabStripReach, EveryTabOfACrowdedStripIsReachedFromItAndTheActiveOneReadsWhole) {
  for (const char* code : {"en", "ja"}) {
    SCOPED_TRACE(code);
    SmallestWindowStrip strip(code);
    const std::filesystem::path folder =
        test::desktop_test_folder(TAVELU_BINARY_DIR "/desktop-tests", std::string("tab-strip-") + code);
    EXPECT_TRUE(test::write_png(folder / "start.png", strip.harness.ui.picture()).ok());
    const std::pair<PanelKind, const char*> tabs[] = {
        {PanelKind::layers, "Layers"}, {PanelKind::brush, "Brush"}, {PanelKind::color, "Color"}};
    for (const auto& [kind, english] : tabs)
      if (strip.active_tab() == PanelTab{kind, 0}) {
        EXPECT_TRUE(strip.strip_shows(strip.shown(english))) << "the active " << english;
      }

    // Shown from the command palette (as from the Windows menu), the
    // Color tab comes into view whole.
    ASSERT_NO_FATAL_FAILURE(strip.show_color_from_the_palette());
    EXPECT_TRUE(strip.strip_shows(strip.shown("Color"))) << "the Color tab shown";
    EXPECT_TRUE(test::write_png(folder / "shown.png", strip.harness.ui.picture()).ok());

    // Each of the three within a few turns of the wheel over the strip,
    // whichever way it has to go, and a click there shows its panel.
    for (const auto& [kind, english] : tabs) {
      const std::string title = strip.shown(english);
      SCOPED_TRACE(title);
      const DockRect row = strip.strip_row();
      const ImVec2 over((row.min.x + row.max.x) / 2, (row.min.y + row.max.y) / 2);
      std::optional<test::DrawnText> found = strip.strip_shows(title);
      for (int turn = 0; turn < 18 && !found; ++turn) {
        strip.harness.ui.move_pointer(over);
        strip.harness.ui.wheel(0, turn < 6 ? -1.0f : 1.0f);
        strip.harness.frames(3);
        found = strip.strip_shows(title);
        for (const auto& t : strip.strip_texts()) std::printf("DBG %d [%s] %.1f..%.1f\n", turn, t.text.c_str(), t.min.x, t.max.x);
      }
      ASSERT_TRUE(found.has_value());
      strip.harness.ui.click(found->centre());
      strip.harness.frames(4);
      EXPECT_EQ(strip.active_tab(), (PanelTab{kind, 0}));
      EXPECT_TRUE(strip.strip_shows(title));
    }
    EXPECT_TRUE(test::write_png(folder / "reached.png", strip.harness.ui.picture()).ok());
  }
}

// The wheel turns the strip as far as it goes either way: the active
// Color tab, shown from the palette, reads whole after every turn.
TEST(TabStripReach, TheActiveTabReadsWholeWhereverTheWheelTurnsTheStrip) {
  SmallestWindowStrip strip("en");
  ASSERT_NO_FATAL_FAILURE(strip.show_color_from_the_palette());
  for (const float turn : {1.0f, -1.0f}) {
    for (int step = 0; step < 8; ++step) {
      SCOPED_TRACE(testing::Message() << "turn " << turn << " step " << step);
      const DockRect row = strip.strip_row();
      strip.harness.ui.move_pointer(ImVec2((row.min.x + row.max.x) / 2, (row.min.y + row.max.y) / 2));
      strip.harness.ui.wheel(0, turn);
      strip.harness.frames(3);
      EXPECT_TRUE(strip.strip_shows("Color"));
    }
  }
  const std::filesystem::path folder = test::desktop_test_folder(TAVELU_BINARY_DIR "/desktop-tests", "tab-strip-wheel");
  EXPECT_TRUE(test::write_png(folder / "turned.png", strip.harness.ui.picture()).ok());
}

constexpr std::string_view ellipsis = "\u2026";

// The right group as it is once the Native Plugin panel is shown beside the
// layers: four tabs, in each of the program's languages.
struct FourTabStrip : SmallestWindowStrip {
  explicit FourTabStrip(const char* code, ImVec2 window = ImVec2(960, 680)) : SmallestWindowStrip(code, window) {}

  static constexpr std::pair<PanelTab, const char*> tabs[] = {{PanelTab{PanelKind::layers, 0}, "Layers"},
                                                              {PanelTab{PanelKind::brush, 0}, "Brush"},
                                                              {PanelTab{PanelKind::color, 0}, "Color"},
                                                              {PanelTab{PanelKind::plugin, 0}, "Native Plugin"}};

  // The last text the frame drew that reads `text`: in a menu, over what
  // lies below it.
  std::optional<test::DrawnText> drawn(const std::string& text) const {
    std::optional<test::DrawnText> found;
    for (const test::DrawnText& each : test::drawn_texts(harness.ui))
      if (each.text == text) found = each;
    return found;
  }
  // Clicks a text the frame shows, as a user does.
  void click_text(const std::string& text) {
    const std::optional<test::DrawnText> found = drawn(text);
    ASSERT_TRUE(found.has_value()) << text;
    harness.ui.click(found->centre());
    harness.frames(4);
  }
  // Windows › Native Plugin › Show Window.
  void show_native_plugin() {
    ASSERT_NO_FATAL_FAILURE(click_text(shown("Windows")));
    const std::optional<test::DrawnText> item = drawn(shown("Native Plugin"));
    ASSERT_TRUE(item.has_value());
    harness.ui.move_pointer(item->centre());
    harness.frames(4);
    ASSERT_NO_FATAL_FAILURE(click_text(shown("Show Window")));
    settle();
  }
  PanelTab active() const {
    for (const auto& [tab, english] : tabs) {
      const PanelTab key = tab.kind == PanelKind::plugin ? native_tab() : tab;
      if (harness.app->dock.chrome.count(key) != 0) return key;
    }
    ADD_FAILURE() << "no bar of the right group";
    return tabs[0].first;
  }
  PanelTab native_tab() const {
    for (const auto& [id, definition] : harness.app->runtime->registry.panels)
      if (id == "native_paint.panel") return panel_tab_for_definition(definition);
    ADD_FAILURE() << "the native plugin's panel is not registered";
    return PanelTab{PanelKind::plugin, 0};
  }
  PanelTab tab_of(std::size_t i) const { return tabs[i].first.kind == PanelKind::plugin ? native_tab() : tabs[i].first; }
  const DockRect& row() const { return harness.app->dock.chrome.at(active()).tabs; }
  std::vector<test::DrawnText> on_row() const {
    const DockRect& r = row();
    std::vector<test::DrawnText> found;
    for (const test::DrawnText& text : test::drawn_texts(harness.ui))
      if (text.centre().y > r.min.y && text.centre().y < r.max.y && text.centre().x > r.min.x &&
          text.centre().x < r.max.x)
        found.push_back(text);
    return found;
  }
  std::optional<test::DrawnText> whole(const std::string& title) const {
    for (const test::DrawnText& text : on_row())
      if (text.text == title) return text;
    return std::nullopt;
  }
  // The text standing for a title: the title whole, or its first letters
  // and an ellipsis.
  std::optional<test::DrawnText> standing_for(const std::string& title) const {
    for (const test::DrawnText& text : on_row()) {
      if (text.text == title) return text;
      if (text.text.size() > ellipsis.size() && text.text.ends_with(ellipsis) &&
          title.starts_with(text.text.substr(0, text.text.size() - ellipsis.size())))
        return text;
    }
    return std::nullopt;
  }
  // The ellipses at the strip's edges that stand for the tabs beyond them.
  std::vector<test::DrawnText> marks() const {
    std::vector<test::DrawnText> found;
    for (const test::DrawnText& text : on_row())
      if (text.text == ellipsis) found.push_back(text);
    return found;
  }
  // Makes a tab active with a click on what the strip shows of it, or on an
  // ellipsis at an edge and then on its title in the list that opens.
  void reach(std::size_t i) {
    const std::string title = shown(tabs[i].second);
    if (const std::optional<test::DrawnText> text = standing_for(title)) {
      harness.ui.click(text->centre());
      harness.frames(4);
      settle();
      return;
    }
    for (const test::DrawnText& mark : marks()) {
      harness.ui.click(mark.centre());
      harness.frames(4);
      if (const std::optional<test::DrawnText> listed = drawn(title); listed && !standing_for(title)) {
        harness.ui.click(listed->centre());
        harness.frames(4);
        settle();
        return;
      }
      harness.ui.tap(ui::Key::Escape);
      harness.frames(3);
    }
    ADD_FAILURE() << title << " is reached neither on the strip nor from a mark";
  }
  // Every tab of the strip as the user sees it now: the active one whole,
  // each of the others at least its first letter and an ellipsis, inside
  // the strip; and where there is a hidden tab the strip marks it.
  void check_strip(const std::string& when) {
    SCOPED_TRACE(when);
    const PanelTab now = active();
    const DockRect& r = row();
    for (std::size_t i = 0; i < std::size(tabs); ++i) {
      const std::string title = shown(tabs[i].second);
      if (tab_of(i) == now) {
        // Whole; a title wider than the whole strip, elided across most of
        // it (what the marks at its edges leave).
        if (this->whole(title)) continue;
        const std::optional<test::DrawnText> start = standing_for(title);
        ASSERT_TRUE(start.has_value()) << "the active " << title;
        EXPECT_GT(start->max.x - start->min.x, 0.6f * (r.max.x - r.min.x)) << "the active " << title << " across the strip";
        continue;
      }
      const std::optional<test::DrawnText> text = standing_for(title);
      if (!text) {
        EXPECT_TRUE(marks().size() > 0) << title << " shows neither its first letters nor a mark";
        continue;
      }
      EXPECT_GE(text->min.x, r.min.x - 0.5f) << title;
      EXPECT_LE(text->max.x, r.max.x + 0.5f) << title;
      // A first letter and the ellipsis.
      EXPECT_GT(text->text.size(), ellipsis.size()) << title;
    }
  }
};

TEST(TabStripReach, FourTabsEachReadableAndReachedInEveryLanguageAtEveryWheelStep) {
  for (const char* code : {"en", "ja", "ko", "zh-CN"}) {
    SCOPED_TRACE(code);
    FourTabStrip strip(code);
    ASSERT_NO_FATAL_FAILURE(strip.show_native_plugin());
    ASSERT_EQ(strip.active(), strip.native_tab());
    const std::filesystem::path folder =
        test::desktop_test_folder(TAVELU_BINARY_DIR "/desktop-tests", std::string("four-tabs-") + code);
    EXPECT_TRUE(test::write_png(folder / "native-plugin.png", strip.harness.ui.picture()).ok());
    // Each tab made active by a click on what the strip shows of it, then
    // the wheel turned over the strip both ways.
    for (std::size_t i : {std::size_t{3}, std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
      const std::string title = strip.shown(FourTabStrip::tabs[i].second);
      SCOPED_TRACE(title);
      if (!(strip.active() == strip.tab_of(i))) {
        ASSERT_NO_FATAL_FAILURE(strip.reach(i));
        ASSERT_EQ(strip.active(), strip.tab_of(i));
      }
      strip.check_strip("active");
      for (const float turn : {-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f, 1.0f}) {
        const DockRect r = strip.row();
        strip.harness.ui.move_pointer(ImVec2((r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2));
        strip.harness.ui.wheel(0, turn);
        strip.harness.frames(3);
        strip.settle();
        strip.check_strip("after a wheel step");
      }
      strip.harness.ui.pointer_gone();
      strip.harness.frames(2);
    }
    EXPECT_TRUE(test::write_png(folder / "turned.png", strip.harness.ui.picture()).ok());

    // The window grows to the program's default size: every tab still
    // reads or is marked, and the strip is not left turned past its end.
    strip.harness.ui.context()->IO.DisplaySize = ImVec2(1360, 920);
    strip.harness.frames(6);
    strip.settle();
    strip.check_strip("at 1360 x 920");
    const std::optional<test::DrawnText> last = strip.standing_for(strip.shown("Native Plugin"));
    if (last) {
      EXPECT_GT(last->max.x, strip.row().max.x - 40) << "no empty stretch after the last tab";
    }
    EXPECT_TRUE(test::write_png(folder / "grown.png", strip.harness.ui.picture()).ok());
  }
}

// The right group's tabs stay in the order the layout gives them: when a
// client applies the program's own layout, and after the Navigator is
// floated, through the automatic apply that follows each change.
TEST(TabStripReach, TheGroupKeepsItsTabOrderThroughEveryLayoutApply) {
  FourTabStrip strip("en", ImVec2(1360, 920));
  ASSERT_NO_FATAL_FAILURE(strip.show_native_plugin());
  const auto check_order = [&](const std::string& when) {
    SCOPED_TRACE(when);
    const json::Value* actual = find_window_entry(
        &strip.harness.app->session().state_entries.at(std::string(windows_actual_state)), "layers");
    ASSERT_NE(actual, nullptr);
    EXPECT_EQ((*actual)["tabs"], (json::Value{"layers", "brush", "color", "native_paint.panel"}));
    // On the screen, left to right, those the strip shows.
    float last = -1;
    for (const auto& [tab, english] : FourTabStrip::tabs) {
      const std::optional<test::DrawnText> text = strip.standing_for(english);
      if (!text) continue;
      EXPECT_GT(text->min.x, last) << english;
      last = text->min.x;
    }
  };
  // The arrangement rests long enough to be applied and saved.
  const auto rest = [&] {
    for (int i = 0; i < 4; ++i) {
      strip.harness.clock().advance(std::chrono::milliseconds(600));
      strip.harness.frames(2);
    }
    strip.settle();
  };
  rest();
  ASSERT_NO_FATAL_FAILURE(check_order("the Native Plugin shown"));
  // The layout as the program writes it, applied as a client applies one.
  auto text = dock_layout_to_json_text(strip.harness.app->dock.layout);
  ASSERT_TRUE(text.ok());
  auto layout = json::parse(*text);
  ASSERT_TRUE(layout.ok());
  ASSERT_TRUE(run_desktop_action(*strip.harness.app, "workspace.layout.apply", json::Value{{"layout", *layout}}));
  strip.harness.frames(3);
  rest();
  ASSERT_NO_FATAL_FAILURE(check_order("the program's own layout applied"));
  // Windows › Navigator › Float Window.
  ASSERT_NO_FATAL_FAILURE(strip.click_text("Windows"));
  const std::optional<test::DrawnText> item = strip.drawn("Navigator");
  ASSERT_TRUE(item.has_value());
  strip.harness.ui.move_pointer(item->centre());
  strip.harness.frames(4);
  ASSERT_NO_FATAL_FAILURE(strip.click_text("Float Window"));
  rest();
  ASSERT_NO_FATAL_FAILURE(check_order("the Navigator floated"));
}

}  // namespace
}  // namespace tavelu::desktop
