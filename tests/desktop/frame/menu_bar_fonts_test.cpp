// The main menu bar in the program's own fonts at the smallest and the
// largest font size the settings allow, in every language, at the smallest
// and the default window: every menu title is drawn whole on the caption
// strip, clear of the search box and the window buttons, and a click on it
// opens its menu.

#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "../app/app_fixture.h"
#include "../app/language_files.h"
#include "desktop/commands/main_menu.h"
#include "desktop/frame/caption_layout.h"
#include "support/frame_text.h"
#include "support/xvfb_session.h"

namespace tavelu::desktop {
namespace {

void write_settings(const std::filesystem::path& config, const char* code, int font_size) {
  std::filesystem::create_directories(config);
  // The largest font needs controls, tabs and bars tall enough for it.
  std::ofstream(config / "settings.json")
      << R"({"version":1,"ui":{"language":")" << code << R"(","font_size":)" << font_size
      << R"(,"control_height":30,"tab_height":34,"title_height":40,"toolbar_height":40}})";
}

TEST(MenuBarFonts, EveryMenuIsWholeAndOpensAtEveryFontSizeInEveryLanguage) {
  for (const int font_size : {13, 22})
    for (const ImVec2 window : {ImVec2(960, 680), ImVec2(1360, 920)})
      for (const char* code : {"en", "ja", "ko", "zh-CN"}) {
        SCOPED_TRACE(testing::Message() << code << " at " << font_size << " points, " << window.x << " wide");
        AppHarness harness(std::string("menu-bar-") + code, window);
        const json::Value texts = language_file(code);
        harness.use_program_fonts();
        write_settings(harness.config, code, font_size);
        harness.start();
        harness.frames(4);
        ASSERT_EQ(harness.app->settings.ui.font_size, static_cast<float>(font_size));
        std::vector<std::string> titles;
        for (const CommandMenu& menu : command_menus(harness.app->settings.keybindings))
          titles.push_back(translated_text(texts, std::string(menu.title)));
        titles.push_back(translated_text(texts, "Windows"));
        const float strip_bottom = harness.app->settings.ui.title_height + harness.app->settings.ui.outer_padding;
        const CaptionRect content = caption_content(window.x, harness.app->settings.ui.title_height,
                                                    harness.app->settings.ui.outer_padding);
        const float buttons_left = caption_buttons(content)[0].min_x;
        float last_right = 0;
        for (const std::string& title : titles) {
          SCOPED_TRACE(title);
          std::optional<test::DrawnText> shown;
          for (const test::DrawnText& text : test::drawn_texts(harness.ui))
            if (text.text == title && text.centre().y < strip_bottom) {
              shown = text;
              break;
            }
          ASSERT_TRUE(shown.has_value()) << "drawn whole on the caption strip";
          EXPECT_GT(shown->min.x, last_right) << "after the menu before it";
          EXPECT_LT(shown->max.x, buttons_left) << "clear of the window buttons";
          last_right = shown->max.x;
          harness.ui.click(shown->centre());
          harness.frames(3);
          EXPECT_GT(harness.ui.context()->OpenPopupStack.Size, 0) << "its menu opens";
          harness.ui.tap(ui::Key::Escape);
          harness.frames(3);
          harness.ui.pointer_gone();
          harness.frames(2);
        }
        // The search box starts after the last menu, or gives way.
        for (const test::DrawnText& text : test::drawn_texts(harness.ui))
          if (text.text == translated_text(texts, "Find Tools and Commands…") ||
              text.text.starts_with(translated_text(texts, "Find Tools and Commands…").substr(0, 3))) {
            if (text.centre().y < strip_bottom) {
              EXPECT_GT(text.min.x, last_right) << "the search box after the menus";
            }
          }
        if (font_size == 22) {
          const std::filesystem::path folder = test::desktop_test_folder(
              TAVELU_BINARY_DIR "/desktop-tests",
              std::string("menu-bar-") + code + "-" + std::to_string(static_cast<int>(window.x)));
          EXPECT_TRUE(test::write_png(folder / "bar.png", harness.ui.picture()).ok());
        }
      }
}

}  // namespace
}  // namespace tavelu::desktop
