// A tooltip that waits for the pointer to rest: the frame that shows it is
// asked for when the pause is over, so a window that sleeps between inputs
// still shows it.
#include <gtest/gtest.h>
#include <imgui.h>

#include <chrono>

#include "support/headless_frames.h"
#include "ui/dock/button_clicks.h"
#include "ui/frame_clock.h"

namespace tavelu::ui::dock {
namespace {

TEST(DelayedTooltip, ARestingPointerGetsTheFrameThatShowsIt) {
  test::HeadlessUi ui(ImVec2(200, 100));
  bool shown = false;
  ImVec2 centre;
  const auto body = [&](const FrameInput&) {
    ImGui::Begin("tooltips");
    ImGui::Button("button");
    centre = test::last_item_centre();
    shown = hovered_for(0.45f);
    ImGui::End();
  };
  ui.frame(body);
  (void)take_frame_request();  // what frames before this test left
  ui.move_pointer(centre);
  ui.frames(2, body);
  EXPECT_FALSE(shown);
  const std::optional<Milliseconds> wait = take_frame_request();
  ASSERT_TRUE(wait.has_value()) << "nothing asks for the frame that shows the tooltip";
  EXPECT_GT(*wait, Milliseconds(400));
  EXPECT_LE(*wait, Milliseconds(450));
  ui.clock().advance(*wait);
  ui.frame(body);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(take_frame_request());
}

}  // namespace
}  // namespace tavelu::ui::dock
