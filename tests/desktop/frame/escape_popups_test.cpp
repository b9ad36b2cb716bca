// Escape in whole frames of the App: each press closes the innermost open
// menu or drop-down and nothing else, so a dialog under a drop-down stays
// open until an Escape of its own.

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <string_view>

#include "../app/app_fixture.h"
#include "desktop/frame/caption_layout.h"
#include "desktop/requests/request_openers.h"
#include "support/item_walk.h"

namespace tavelu::desktop {
namespace {

TEST(EscapeFrames, EachEscapeClosesTheInnermostMenuOrDropDownOnly) {
  AppHarness harness("escape-popups");
  App& app = harness.start();
  harness.frames(2);
  refresh_new_canvas_dialog(app);
  harness.frames(3);
  ASSERT_TRUE(app.actions.dialogs.new_canvas.has_value());
  const auto escape = [&] {
    harness.ui.key(ui::Key::Escape, true);
    harness.ui.key(ui::Key::Escape, false);
    harness.ui.frames_until_delivered([&](const ui::FrameInput& input) { update(app, *harness.main, input); });
    harness.frames(2);
  };

  // The menu bar's File menu over the dialog.
  const CaptionRect content = caption_content(1360, app.settings.ui.title_height, app.settings.ui.outer_padding);
  const CaptionRect area = caption_menu_area(content);
  harness.ui.click(ImVec2(area.min_x + 12, (area.min_y + area.max_y) / 2));
  harness.frames(3);
  ASSERT_EQ(test::open_popups(harness.ui).size(), 1u);
  escape();
  EXPECT_TRUE(test::open_popups(harness.ui).empty());
  EXPECT_TRUE(app.actions.dialogs.new_canvas.has_value());

  // The dialog's preset drop-down.
  // Its body is a child window of the dialog.
  ImGuiWindow* dialog = nullptr;
  for (ImGuiWindow* window : harness.ui.context()->Windows)
    if (window->ParentWindow != nullptr && std::string_view(window->ParentWindow->Name).ends_with("###new-canvas"))
      dialog = window;
  ASSERT_NE(dialog, nullptr);
  const ImGuiID preset = test::item_id(dialog, "##preset");
  const auto body = [&](const ui::FrameInput& input) { update(app, *harness.main, input); };
  const auto items = test::walk_items(harness.ui, body, dialog, 3.0f, dialog->Size.x / 2);
  ASSERT_TRUE(items.contains(preset));
  harness.ui.click(items.at(preset));
  harness.frames(3);
  ASSERT_EQ(test::open_popups(harness.ui).size(), 1u);
  escape();
  EXPECT_TRUE(test::open_popups(harness.ui).empty());
  EXPECT_TRUE(app.actions.dialogs.new_canvas.has_value());

  // With nothing open over it, Escape is the dialog's.
  escape();
  EXPECT_FALSE(app.actions.dialogs.new_canvas.has_value());
}

}  // namespace
}  // namespace tavelu::desktop
