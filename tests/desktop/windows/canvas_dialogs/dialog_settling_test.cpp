// Canvas dialogs in the program's smallest and default windows, in the
// program's fonts: New Canvas and Canvas Size keep their place from the
// first frame they show, also when their content changes; and Export PNG
// grows to show its preview whole, its buttons with it, in the frames the
// program draws without any further input.

#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <optional>
#include <string>
#include <vector>

#include "../../app/app_fixture.h"
#include "desktop/app/desktop_action.h"
#include "support/frame_text.h"
#include "ui/frame_clock.h"

namespace tavelu::desktop {
namespace {

struct DialogWindow {
  AppHarness harness;
  explicit DialogWindow(ImVec2 screen) : harness("dialog-settling", screen) {
    harness.use_program_fonts();
    harness.start();
    harness.frames(4);
  }
  // The dialog window whose name ends in `id`, while it shows.
  const ImGuiWindow* shown(std::string_view id) const {
    for (const ImGuiWindow* window : harness.ui.context()->Windows)
      if (window->WasActive && !window->Hidden && std::string_view(window->Name).ends_with(id)) return window;
    return nullptr;
  }
  // Frames as the program draws them with no input: only while one is due.
  int rest(const std::function<void()>& each = {}) {
    int drawn = 0;
    for (int i = 0; i < 60; ++i) {
      const bool asked = ui::take_frame_request().has_value();
      if (!asked && !harness.main_window().timed_repaints().timers().take_due(harness.clock().now())) break;
      harness.frame();
      ++drawn;
      if (each) each();
    }
    return drawn;
  }
  std::optional<test::DrawnText> text(const std::string& wanted) const {
    std::optional<test::DrawnText> found;
    for (const test::DrawnText& each : test::drawn_texts(harness.ui))
      if (each.text == wanted) found = each;
    return found;
  }
  void click(const std::string& wanted) {
    const std::optional<test::DrawnText> found = text(wanted);
    ASSERT_TRUE(found.has_value()) << wanted;
    harness.ui.click(found->centre());
    harness.frames(4);
  }
};

TEST(DialogSettling, NewCanvasAndCanvasSizeKeepTheirPlaceWhileTheirContentSettles) {
  struct Opened {
    const char* name;
    ui::Key key;
    ui::Modifiers modifiers;
    const char* id;
  };
  const Opened dialogs[] = {{"New Canvas", ui::Key::N, ui::Modifiers{.ctrl = true}, "###new-canvas"},
                            {"Canvas Size", ui::Key::C, ui::Modifiers{.ctrl = true, .alt = true}, "geometry"}};
  for (const ImVec2 screen : {ImVec2(960, 680), ImVec2(1360, 920)})
    for (const Opened& opened : dialogs) {
      SCOPED_TRACE(testing::Message() << opened.name << " at " << screen.x);
      DialogWindow dialog(screen);
      std::optional<ImVec2> first;
      std::vector<std::string> moves;
      const auto watch = [&] {
        const ImGuiWindow* window = nullptr;
        for (const ImGuiWindow* each : dialog.harness.ui.context()->Windows)
          if (each->WasActive && !each->Hidden && (each->Flags & ImGuiWindowFlags_ChildWindow) == 0 &&
              std::string_view(each->Name).starts_with(opened.name))
            window = each;
        if (window == nullptr) return;
        if (!first) first = window->Pos;
        if (window->Pos.y != first->y || window->Pos.x != first->x)
          moves.push_back(std::to_string(window->Pos.y) + " after " + std::to_string(first->y));
      };
      // Its shortcut, as a user opens it.
      dialog.harness.ui.key(opened.key, true, opened.modifiers);
      dialog.harness.ui.key(opened.key, false, ui::Modifiers{}, false, 1);
      for (int i = 0; i < 4; ++i) {
        dialog.harness.frame();
        watch();
      }
      dialog.rest(watch);
      ASSERT_TRUE(first.has_value()) << "the dialog shows";
      // A change that adds lines: the anchor's or unit's choice.
      if (std::string_view(opened.name) == "New Canvas") {
        ASSERT_NO_FATAL_FAILURE(dialog.click("Pixels"));
        watch();
        ASSERT_NO_FATAL_FAILURE(dialog.click("Millimeters"));
        watch();
      } else {
        ASSERT_NO_FATAL_FAILURE(dialog.click("Width"));
        watch();
      }
      for (int i = 0; i < 3; ++i) {
        dialog.harness.frame();
        watch();
      }
      dialog.rest(watch);
      EXPECT_TRUE(moves.empty()) << moves.front();
    }
}

TEST(DialogSettling, ExportGrowsToItsPreviewWithoutInput) {
  DialogWindow dialog(ImVec2(960, 680));
  ASSERT_TRUE(run_desktop_action(*dialog.harness.app, "canvas.export.open", json::Value::object()));
  dialog.harness.frames(6);
  dialog.rest();
  ASSERT_NO_FATAL_FAILURE(dialog.click("Refresh Preview"));
  // The pointer stays where it clicked; frames come only as the program
  // asks for them.
  dialog.rest();
  const ImGuiWindow* window = dialog.shown("###export-png");
  ASSERT_NE(window, nullptr);
  for (const char* button : {"Export PNG…", "Cancel"}) {
    const std::optional<test::DrawnText> shown = dialog.text(button);
    ASSERT_TRUE(shown.has_value()) << button;
    EXPECT_LE(shown->max.y, window->Pos.y + window->Size.y) << button << " inside the window";
  }
  // At rest it asks for nothing more.
  EXPECT_EQ(dialog.rest(), 0);
}

// The preview makes the window grow past the bottom of the screen: it moves
// up whole, its title on its frame above its body, and the body shows from
// its first line or with a scroll bar when it is taller than the room.
TEST(DialogSettling, ExportGrownPastTheBottomMovesUpWhole) {
  for (const ImVec2 screen : {ImVec2(960, 680), ImVec2(1360, 920)}) {
    SCOPED_TRACE(screen.x);
    DialogWindow dialog(screen);
    dialog.harness.ui.key(ui::Key::W, true, ui::Modifiers{.ctrl = true, .shift = true, .alt = true});
    dialog.harness.ui.key(ui::Key::W, false, ui::Modifiers{}, false, 1);
    dialog.harness.frames(6);
    dialog.rest();
    ASSERT_NO_FATAL_FAILURE(dialog.click("Refresh Preview"));
    dialog.rest();
    const ImGuiWindow* body = nullptr;
    for (const ImGuiWindow* window : dialog.harness.ui.context()->Windows)
      if (window->WasActive && std::string_view(window->Name).find("###export-png/##dialog-body") != std::string_view::npos)
        body = window;
    ASSERT_NE(body, nullptr);
    const ImGuiWindow* window = dialog.shown("###export-png");
    ASSERT_NE(window, nullptr);
    EXPECT_LE(window->Pos.y + window->Size.y, screen.y);
    const std::optional<test::DrawnText> title = dialog.text("Export PNG");
    ASSERT_TRUE(title.has_value());
    EXPECT_GE(title->min.y, window->Pos.y);
    EXPECT_LE(title->max.y, body->Pos.y);
    if (body->ScrollbarY) continue;
    EXPECT_EQ(body->Scroll.y, 0.0f);
    const std::optional<test::DrawnText> first =
        dialog.text("Create a sized copy of the visible artwork. The document stays unchanged.");
    ASSERT_TRUE(first.has_value());
    EXPECT_GE(first->min.y, body->Pos.y);
  }
}

}  // namespace
}  // namespace tavelu::desktop
