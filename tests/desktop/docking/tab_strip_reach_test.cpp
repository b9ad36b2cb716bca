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
#include "ui/frame_clock.h"
#include "support/frame_text.h"
#include "support/xvfb_session.h"

namespace tavelu::desktop {
namespace {

struct SmallestWindowStrip {
  SmallestWindowStrip(const char* code) : harness(std::string("tab-strip-") + code, ImVec2(960, 680)) {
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

}  // namespace
}  // namespace tavelu::desktop
