// Menus that open from a menu, in whole frames of the App: each is framed
// like the menu it opens from, so one lying over a panel of its own colour
// still shows where it ends (the Windows menu's panel entries, the panel
// menu's "Merge Panel Group as Tabs" under "Group Actions").

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <string>
#include <vector>

#include "../app/app_fixture.h"
#include "desktop/frame/caption_layout.h"
#include "support/frame_text.h"
#include "support/item_walk.h"

namespace tavelu::desktop {
namespace {

ImVec2 middle(const DockRect& rect) { return ImVec2((rect.min.x + rect.max.x) / 2, (rect.min.y + rect.max.y) / 2); }

// Every open menu, the outermost first, draws a border of a visible colour.
void expect_framed(const test::HeadlessUi& ui, std::size_t depth) {
  const std::vector<ImGuiWindow*> menus = test::open_popups(ui);
  ASSERT_EQ(menus.size(), depth);
  const float border_alpha = ui.context()->Style.Colors[ImGuiCol_Border].w;
  ASSERT_GT(border_alpha, 0.0f);
  for (std::size_t i = 0; i < menus.size(); ++i)
    EXPECT_GE(menus[i]->WindowBorderSize, 1.0f) << "menu " << i << " (" << menus[i]->Name << ") has no border";
}

TEST(MenuFrames, AMenuOpenedFromAMenuIsFramedLikeIt) {
  AppHarness harness("menu-frames");
  App& app = harness.start();
  harness.frames(2);
  const auto body = [&](const ui::FrameInput& input) { update(app, *harness.main, input); };

  // Windows, then a panel's entry in it.
  std::optional<test::DrawnText> windows;
  const float strip_bottom = app.settings.ui.title_height + app.settings.ui.outer_padding;
  for (const test::DrawnText& text : test::drawn_texts(harness.ui))
    if (text.text == "Windows" && text.centre().y < strip_bottom) windows = text;
  ASSERT_TRUE(windows.has_value());
  harness.ui.click(windows->centre());
  harness.frames(3);
  std::vector<ImGuiWindow*> menus = test::open_popups(harness.ui);
  ASSERT_EQ(menus.size(), 1u);
  auto items = test::walk_items(harness.ui, body, menus[0]);
  const ImGuiID layers = test::item_id(menus[0], "Layers", {"layers"});
  ASSERT_TRUE(items.contains(layers));
  harness.ui.move_pointer(items.at(layers));
  harness.frames(3);
  expect_framed(harness.ui, 2);
  harness.ui.pointer_gone();
  for (int i = 0; i < 2; ++i) {
    harness.ui.tap(ui::Key::Escape);
    harness.frames(3);
  }
  ASSERT_TRUE(test::open_popups(harness.ui).empty());

  // The grip's panel menu, "Group Actions", "Merge Panel Group as Tabs".
  harness.ui.click(middle(app.dock.chrome.at(PanelTab{PanelKind::layers, 0}).grip), ui::PointerButton::secondary);
  harness.frames(3);
  menus = test::open_popups(harness.ui);
  ASSERT_EQ(menus.size(), 1u);
  items = test::walk_items(harness.ui, body, menus[0]);
  const ImGuiID group = test::item_id(menus[0], "Group Actions");
  ASSERT_TRUE(items.contains(group));
  harness.ui.move_pointer(items.at(group));
  harness.frames(3);
  menus = test::open_popups(harness.ui);
  ASSERT_EQ(menus.size(), 2u);
  items = test::walk_items(harness.ui, body, menus[1]);
  const ImGuiID merge = test::item_id(menus[1], "Merge Panel Group as Tabs");
  ASSERT_TRUE(items.contains(merge));
  harness.ui.move_pointer(items.at(merge));
  harness.frames(3);
  expect_framed(harness.ui, 3);
}

}  // namespace
}  // namespace tavelu::desktop
