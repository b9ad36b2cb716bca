// The panel-group bar's buttons over a real App, the pointer resting on
// them: each shows its hover text in the frame the rest asks the window
// for, "Restore Window" once the group is maximised.

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <optional>
#include <string>

#include "desktop/app/app_fixture.h"
#include "desktop/app/desktop_action.h"
#include "support/frame_text.h"
#include "ui/frame_clock.h"

namespace tavelu::desktop {
namespace {

const PanelTab layers_tab{PanelKind::layers, 0};

ImVec2 middle(const DockRect& rect) { return ImVec2((rect.min.x + rect.max.x) / 2, (rect.min.y + rect.max.y) / 2); }

// A window of the frame is still fitted to its contents or held hidden
// for its first frame (a hover text appearing): the window's loop draws
// the next frame at once.
bool fitting_a_window(const AppHarness& harness) {
  ImGui::SetCurrentContext(harness.ui.context());
  for (const ImGuiWindow* window : GImGui->Windows)
    if (window->Active && (window->AutoFitFramesX > 0 || window->AutoFitFramesY > 0 ||
                           window->HiddenFramesCanSkipItems > 0 || window->HiddenFramesCannotSkipItems > 0 ||
                           window->HiddenFramesForRenderOnly > 0))
      return true;
  return false;
}

// Frames as the window paces them while the pointer rests: each one at
// the time the last asked for, and those that finish fitting a window,
// until `text` is drawn; whether it was.
bool rest_until_shown(AppHarness& harness, const std::string& text) {
  for (int i = 0; i < 200; ++i) {
    if (test::find_drawn_text(test::drawn_texts(harness.ui), text)) return true;
    const std::optional<ui::Milliseconds> wait = ui::take_frame_request();
    if (!wait) return false;
    harness.ui.clock().advance(*wait);
    harness.clock().advance(*wait);
    harness.frame();
    for (int fit = 0; fit < 8 && fitting_a_window(harness); ++fit) harness.frame();
  }
  return false;
}

TEST(GroupBarHover, EachButtonShowsItsTextOnceThePointerRests) {
  struct Case {
    const char* name;
    bool maximised;
    DockRect GroupChrome::*button;
    const char* text;
  };
  const Case cases[] = {
      {"maximise", false, &GroupChrome::maximize, "Maximize Window"},
      {"restore", true, &GroupChrome::maximize, "Restore Window"},
      {"hide", false, &GroupChrome::close, "Hide Panel Group"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppHarness harness("group-bar-hover");
    App& app = harness.start();
    harness.frames(2);
    if (c.maximised) {
      ASSERT_TRUE(run_desktop_action(
          app, "window.command", json::Value{{"panel", "layers"}, {"scope", "tabs"}, {"operation", "maximize"}}));
      harness.frames(3);
    }
    const auto chrome = app.dock.chrome.find(layers_tab);
    ASSERT_NE(chrome, app.dock.chrome.end()) << "no bar over the Layers group";
    (void)ui::take_frame_request();  // what the frames so far left
    harness.ui.move_pointer(middle(chrome->second.*c.button));
    harness.frames(2);
    EXPECT_FALSE(test::find_drawn_text(test::drawn_texts(harness.ui), c.text)) << "shown before the pointer rested";
    EXPECT_TRUE(rest_until_shown(harness, c.text)) << "the hover text never shows";
  }
}

}  // namespace
}  // namespace tavelu::desktop
