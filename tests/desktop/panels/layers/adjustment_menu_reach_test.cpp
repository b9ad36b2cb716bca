// The Layers toolbar's New Adjustment menu in the program's smallest window,
// in its own fonts and in every language: the menu lies inside the window
// with its frame whole, and its last entry shows without turning the wheel;
// in the default window it shows under its button from its first frame.

#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <filesystem>
#include <optional>
#include <vector>
#include <string>

#include "../../app/app_fixture.h"
#include "../../app/language_files.h"
#include "desktop/app/desktop_action.h"
#include "support/frame_text.h"
#include "support/xvfb_session.h"

namespace tavelu::desktop {
namespace {

TEST(AdjustmentMenuReach, TheNewAdjustmentMenuStaysInsideTheSmallestWindow) {
  for (const char* code : {"en", "ja", "ko", "zh-CN"}) {
    SCOPED_TRACE(code);
    const ImVec2 screen(960, 680);
    AppHarness harness(std::string("adjustment-menu-") + code, screen);
    const json::Value texts = language_file(code);
    harness.use_program_fonts();
    write_interface_language(harness.config, code);
    harness.start();
    harness.frames(4);
    ASSERT_TRUE(run_desktop_action(*harness.app, "window.command",
                                   json::Value{{"panel", "layers"}, {"operation", "focus"}}));
    harness.frames(4);
    const std::string label = translated_text(texts, "New Adjustment");
    std::optional<test::DrawnText> button;
    for (const test::DrawnText& text : test::drawn_texts(harness.ui))
      if (text.text == label) button = text;
    ASSERT_TRUE(button.has_value());
    harness.ui.click(button->centre());
    harness.frames(6);
    ImGuiContext& g = *harness.ui.context();
    ASSERT_GT(g.OpenPopupStack.Size, 0);
    const ImGuiWindow* menu = g.OpenPopupStack.back().Window;
    ASSERT_NE(menu, nullptr);
    // The frame whole inside the window: its border lies on the screen.
    EXPECT_GE(menu->Pos.x, 0.0f);
    EXPECT_GE(menu->Pos.y, 0.0f);
    EXPECT_LE(menu->Pos.x + menu->Size.x, screen.x - 1.0f);
    EXPECT_LE(menu->Pos.y + menu->Size.y, screen.y - 1.0f);
    // Everything in it in view.
    EXPECT_EQ(menu->ScrollMax.y, 0.0f);
    const std::string last = translated_text(texts, "Threshold");
    std::optional<test::DrawnText> entry;
    for (const test::DrawnText& text : test::drawn_texts(harness.ui))
      if (text.text == last) entry = text;
    ASSERT_TRUE(entry.has_value()) << last;
    EXPECT_LE(entry->max.y, menu->Pos.y + menu->Size.y);
    const std::filesystem::path folder =
        test::desktop_test_folder(TAVELU_BINARY_DIR "/desktop-tests", std::string("adjustment-menu-") + code);
    EXPECT_TRUE(test::write_png(folder / "menu.png", harness.ui.picture()).ok());
  }
}

// The program draws only a couple of frames after a click: the menu must
// stand where it stays from the first frame it is seen in, not first at the
// top of the screen (its wrapped note measured at no width) and under the
// button only once the pointer moves.
TEST(AdjustmentMenuReach, TheNewAdjustmentMenuShowsUnderItsButtonFromItsFirstFrame) {
  AppHarness harness("adjustment-menu-first-frame");
  harness.use_program_fonts();
  harness.start();
  harness.frames(4);
  ASSERT_TRUE(run_desktop_action(*harness.app, "window.command",
                                 json::Value{{"panel", "layers"}, {"operation", "focus"}}));
  harness.frames(4);
  std::optional<test::DrawnText> button;
  for (const test::DrawnText& text : test::drawn_texts(harness.ui))
    if (text.text == "New Adjustment") button = text;
  ASSERT_TRUE(button.has_value());
  harness.ui.click(button->centre());
  std::vector<ImVec2> seen;
  for (int frame = 0; frame < 6; ++frame) {
    harness.frames(1);
    ImGuiContext& g = *harness.ui.context();
    if (g.OpenPopupStack.Size == 0) continue;
    const ImGuiWindow* menu = g.OpenPopupStack.back().Window;
    if (menu == nullptr || !menu->Active || menu->Hidden) continue;
    seen.push_back(menu->Pos);
  }
  ASSERT_GE(seen.size(), 2u) << "the menu did not open";
  EXPECT_GE(seen.front().y, button->max.y) << "first seen above its button";
  for (std::size_t i = 1; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].x, seen.front().x);
    EXPECT_EQ(seen[i].y, seen.front().y);
  }
}

}  // namespace
}  // namespace tavelu::desktop
