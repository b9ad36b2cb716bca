// The window-system double keeps what was asked of it the way the real one
// does, so panel and App tests can rely on it.

#include "support/fake_window_system.h"

#include <gtest/gtest.h>

namespace tavelu::test {
namespace {

using namespace windowing;

TEST(FakeWindowSystem, WindowsKeepTheirStateAndStackAsOpened) {
  FakeWindowSystem system;
  NativeWindow* main = system.open_window({.title = "TaVeLu", .position = ScreenPoint{0, 0}});
  NativeWindow* panel = system.open_window(
      {.title = "Layers", .inner_size = {300, 400}, .position = ScreenPoint{100, 100}, .owner = main->handle()});
  ASSERT_NE(main, nullptr);
  ASSERT_NE(panel, nullptr);
  EXPECT_NE(main->handle(), panel->handle());
  // The panel opened last lies on top; over itself, the main window is below it.
  EXPECT_EQ(system.window_under_point({150, 150}, std::nullopt), panel->handle());
  EXPECT_EQ(system.window_under_point({150, 150}, panel->handle()), main->handle());
  panel->set_frame({2000, 100, 300, 400});
  EXPECT_EQ(system.window_under_point({150, 150}, std::nullopt), main->handle());

  main->maximise();
  EXPECT_TRUE(main->maximised());
  EXPECT_EQ(main->frame(), (ScreenRect{0, 0, 1920, 1080}));
  main->restore();
  EXPECT_EQ(main->frame(), (ScreenRect{0, 0, 1360, 920}));
  EXPECT_EQ(main->minimum_size(), (ScreenSize{960, 680}));

  main->request_close();
  EXPECT_TRUE(main->close_requested());
  main->cancel_close();
  EXPECT_FALSE(main->close_requested());
  panel->close();
  EXPECT_EQ(system.windows().size(), 1u);
  EXPECT_EQ(system.window_under_point({2100, 150}, std::nullopt), std::nullopt);

  main->request_readback(7);
  const auto images = main->take_readbacks();
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].token, 7u);
  EXPECT_EQ(images[0].rgba.size(), std::size_t{1360} * 920 * 4);
  EXPECT_TRUE(main->take_readbacks().empty());

  // The loop as the docking code reads it.
  auto* fake = system.fake(main->handle());
  EXPECT_EQ(window_dpi(*main), 96u);
  fake->set_content_scale(1.5f);
  EXPECT_EQ(window_dpi(*main), 144u);
  main->begin_move(10.4f, 5.5f);
  EXPECT_TRUE(bridged_window_flag(*main));
  EXPECT_EQ(main->move_loop().grab_offset(), (ScreenPoint{10, 6}));
  fake->move_loop_mutable().moved(ScreenPoint{300, 200}, {290, 194});
  EXPECT_EQ(window_drag_position(*main), (ScreenPoint{300, 200}));
  fake->move_loop_mutable().exit(ScreenPoint{310, 210}, false);
  EXPECT_FALSE(bridged_window_flag(*main));
  EXPECT_EQ(take_window_drop_point(*main), (ScreenPoint{310, 210}));
  EXPECT_EQ(take_window_drop_point(*main), std::nullopt);

  system.waker().wake();
  EXPECT_EQ(system.counting_waker().wakes(), 1);
  system.refuse_new_windows(true);
  EXPECT_EQ(system.open_window({.title = "more"}), nullptr);
}

}  // namespace
}  // namespace tavelu::test
