// The handles in the gaps between panel groups: which gaps are seams, how
// seams merge, how long the handle is at rest and while active, and when a
// seam counts as active.

#include "ui/dock/group_seams.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <vector>

#include "support/headless_frames.h"
#include "ui/dock/animation.h"
#include "ui/frame_clock.h"

namespace tavelu::ui::dock {
namespace {

// Checks the seams between panel groups first as plain values, then in motion. Panel rectangles go
// in and seams come out; from a seam follow the handle's length and rectangle, whether the pointer
// makes it active, and its colour. The later tests run headless frames on a clock they advance by
// hand, because an animation keeps its state from frame to frame: a frame must show the flag at
// rest before a change can be seen to run. The last one also reads the frame requests that keep
// such an animation going.
Rect rect(float x0, float y0, float x1, float y1) { return Rect{ImVec2(x0, y0), ImVec2(x1, y1)}; }

TEST(GroupSeams, WhichGapsAreSeams) {
  struct Case {
    const char* name;
    std::vector<Rect> panels;
    // Compared as a list, so order counts: the grid gives its vertical seam before its horizontal
    // one. Its two vertical gaps, 0..100 and 106..200, join across the crossing into 0..200.
    std::vector<GroupSeam> expected;
  };
  const Case cases[] = {
      {"gap 4 beside a 64-point panel",
       {rect(0, 0, 100, 64), rect(104, 0, 200, 64)},
       {{SeamAxis::vertical, rect(100, 0, 104, 64)}}},
      {"gap of twice the outer padding", {rect(0, 0, 100, 64), rect(112, 0, 200, 64)},
       {{SeamAxis::vertical, rect(100, 0, 112, 64)}}},
      {"gap 13", {rect(0, 0, 100, 64), rect(113, 0, 200, 64)}, {}},
      {"touching", {rect(0, 0, 100, 64), rect(100, 0, 200, 64)}, {}},
      {"overlap only along the seam counts", {rect(0, 0, 100, 64), rect(104, 40, 200, 120)},
       {{SeamAxis::vertical, rect(100, 40, 104, 64)}}},
      {"no overlap", {rect(0, 0, 100, 64), rect(104, 64, 200, 120)}, {}},
      {"one above the other", {rect(0, 0, 300, 100), rect(0, 106, 200, 300)},
       {{SeamAxis::horizontal, rect(0, 100, 200, 106)}}},
      {"a 2 × 2 grid merges each way",
       {rect(0, 0, 100, 100), rect(106, 0, 200, 100), rect(0, 106, 100, 200), rect(106, 106, 200, 200)},
       {{SeamAxis::vertical, rect(100, 0, 106, 200)}, {SeamAxis::horizontal, rect(0, 100, 200, 106)}}},
      {"a coordinate that is not a number takes the other value",
       {rect(0, std::nanf(""), 100, 64), rect(104, 10, 200, 64)},
       {{SeamAxis::vertical, rect(100, 10, 104, 64)}}},
  };
  // With an outer padding of 6 a gap may be up to 12 wide, 12 included, and must be more than 0.
  // The panels must also overlap along the seam: ranges that just meet, 0..64 and 64..120, give
  // none.
  for (const Case& c : cases) EXPECT_EQ(collect_group_seams(c.panels, 6), c.expected) << c.name;
}

TEST(GroupSeams, HandleLengthAtRestAndActive) {
  struct Case {
    const char* name;
    GroupSeam seam;
    std::optional<float> at_rest;
    // Short seams limit both lengths: 20 points leave 12, so the handle has no room to grow, and 8
    // points leave nothing, so there is no handle. At 200 points it still stops at 56.
    std::optional<float> active;
  };
  const Case cases[] = {
      {"64 points", {SeamAxis::vertical, rect(100, 0, 104, 64)}, 32.0f, 56.0f},
      {"20 points", {SeamAxis::vertical, rect(100, 0, 104, 20)}, 12.0f, 12.0f},
      {"horizontal, 200 points", {SeamAxis::horizontal, rect(0, 100, 200, 106)}, 32.0f, 56.0f},
      {"8 points", {SeamAxis::vertical, rect(100, 0, 104, 8)}, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(seam_handle_length(c.seam, 0.0f), c.at_rest) << c.name;
    EXPECT_EQ(seam_handle_length(c.seam, 1.0f), c.active) << c.name;
  }
  // 4 points across, centred on the seam.
  const Rect handle = seam_handle_rect({SeamAxis::vertical, rect(100, 0, 104, 64)}, 32.0f);
  // The seam's middle is at 32, and half of the length 32 lies on either side: 16..48.
  EXPECT_EQ(handle, rect(100, 16, 104, 48));
}

TEST(GroupSeams, ActiveNearTheGapOrWhileAPressThatBeganThereIsHeld) {
  const GroupSeam seam{SeamAxis::vertical, rect(100, 0, 104, 64)};
  struct Case {
    const char* name;
    // In order: where the pointer is, whether the button is held, and where that press began.
    SeamPointer pointer;
    // The reach beside the gap is 4 points with its edge included: 96 counts, 95 does not. While
    // dragging, the pointer at 300 is far off, and the press at 101 alone keeps the seam active.
    bool active;
  };
  const Case cases[] = {
      {"in the gap", {ImVec2(102, 30), false, std::nullopt}, true},
      {"4 points beside it", {ImVec2(96, 30), false, std::nullopt}, true},
      {"5 points beside it", {ImVec2(95, 30), false, std::nullopt}, false},
      {"below it", {ImVec2(102, 70), false, std::nullopt}, false},
      {"dragging away from it", {ImVec2(300, 30), true, ImVec2(101, 20)}, true},
      {"a press elsewhere", {ImVec2(300, 30), true, ImVec2(300, 20)}, false},
      {"no pointer", {std::nullopt, false, std::nullopt}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(seam_active(seam, c.pointer), c.active) << c.name;
}

TEST(GroupSeams, TheHandleColourMixesFromBaseToAccent) {
  const SeamColours colours{Rgba{100, 100, 100, 200}, Rgba{200, 0, 50, 255}};
  EXPECT_EQ(seam_handle_colour(colours, 0.0f), colours.base);
  EXPECT_EQ(seam_handle_colour(colours, 1.0f), colours.accent);
  // Halfway, every channel is the mean of both colours, alpha too: red rises from 100 to 150,
  // green falls from 100 to 50, blue goes from 100 to 75.
  EXPECT_EQ(seam_handle_colour(colours, 0.5f), (Rgba{150, 50, 75, 228}));  // 227.5 rounds up
}

// The handle grows within 0.12 s of the pointer reaching the gap: drawn in
// real frames, its extent read back from the window's triangles.
TEST(GroupSeams, TheHandleGrowsOverATwelfthOfASecond) {
  test::HeadlessUi ui(ImVec2(400, 200));
  const std::vector<Rect> panels{rect(0, 0, 100, 64), rect(104, 0, 200, 64)};
  // Written by each frame's body and read between frames.
  float extent = 0;
  const auto body = [&](const FrameInput&) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(400, 200));
    ImGui::Begin("seams", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
    ImDrawList& painter = *ImGui::GetWindowDrawList();
    // The window's draw list may already hold vertices, so just those added after this point are
    // measured.
    const int first = painter.VtxBuffer.Size;
    draw_group_seams(painter, panels, 6, SeamColours{Rgba{90, 90, 90, 255}, Rgba{180, 160, 230, 255}},
                     current_seam_pointer());
    // Starting values beyond any real position, so the first vertex replaces both. With no vertex
    // they would give a huge negative extent, hence the check for none below.
    float top = 1e9f, bottom = -1e9f;
    for (int i = first; i < painter.VtxBuffer.Size; ++i) {
      top = std::min(top, painter.VtxBuffer[i].pos.y);
      bottom = std::max(bottom, painter.VtxBuffer[i].pos.y);
    }
    // The triangles' extent, less the half point of anti-aliasing fringe.
    extent = painter.VtxBuffer.Size > first ? bottom - top - 1.0f : 0.0f;
    ImGui::End();
  };
  // The first frame is drawn with the pointer away from the gap, so the handle starts at rest.
  // Begun inside the gap, the animation would start at its end and show no growth.
  ui.move_pointer(ImVec2(300, 150));
  ui.frame(body);
  EXPECT_NEAR(extent, 32.0f, 0.01f);
  ui.move_pointer(ImVec2(102, 32));
  // 60 of the 120 ms: the handle must be on its way, longer than at rest and not yet full.
  for (int i = 0; i < 3; ++i) {
    ui.clock().advance(std::chrono::milliseconds(20));
    ui.frame(body);
  }
  EXPECT_GT(extent, 32.0f);
  EXPECT_LT(extent, 56.0f);
  // 80 ms more make 140, past the end, so the full length must be reached and held.
  for (int i = 0; i < 4; ++i) {
    ui.clock().advance(std::chrono::milliseconds(20));
    ui.frame(body);
  }
  EXPECT_NEAR(extent, 56.0f, 0.01f);
}

TEST(AnimatedFlag, RunsLinearlyBothWaysAndStartsWhereTheFlagIs) {
  test::HeadlessUi ui(ImVec2(100, 100));
  std::vector<float> values;
  bool on = false;
  const auto body = [&](const FrameInput&) {
    ImGui::Begin("animation");
    // The ID ties the calls of successive frames to one animation; it is taken inside the window,
    // whose ID is part of it.
    values.push_back(animated_flag(ImGui::GetID("flag"), on, 0.1f));
    ImGui::End();
  };
  ui.frame(body);
  on = true;
  // Each 40 ms is 0.4 of the 0.1 s run: 0.4, 0.8, then 1.2, which is held at 1.
  for (int i = 0; i < 3; ++i) {
    ui.clock().advance(std::chrono::milliseconds(40));
    ui.frame(body);
  }
  // The way back starts from the held 1, so one step gives 0.6; counting down from 1.2 would give
  // 0.8.
  on = false;
  ui.clock().advance(std::chrono::milliseconds(40));
  ui.frame(body);
  // Stops the test here if a value is missing, before the list is indexed.
  ASSERT_EQ(values.size(), 5u);
  EXPECT_FLOAT_EQ(values[0], 0.0f);
  EXPECT_NEAR(values[1], 0.4f, 1e-5f);
  EXPECT_NEAR(values[2], 0.8f, 1e-5f);
  EXPECT_FLOAT_EQ(values[3], 1.0f);
  EXPECT_NEAR(values[4], 0.6f, 1e-5f);
}

// A window that sleeps between inputs still sees an animation through: each
// frame on the way asks for the next, the one that arrives asks for none.
TEST(AnimatedFlag, AsksForTheNextFrameUntilItArrives) {
  test::HeadlessUi ui(ImVec2(100, 100));
  bool on = false;
  float value = 0;
  const auto body = [&](const FrameInput&) {
    ImGui::Begin("animation");
    value = animated_flag(ImGui::GetID("flag"), on, 0.1f);
    ImGui::End();
  };
  (void)take_frame_request();  // what frames before this test left
  ui.frame(body);
  EXPECT_FALSE(take_frame_request()) << "a flag seen first starts where it is";
  on = true;
  int asked = 0;
  // The bound ends the test even if the requests do not stop; `asked` would then be 10 and fail
  // below.
  for (int frame = 0; frame < 10; ++frame) {
    ui.clock().advance(std::chrono::milliseconds(30));
    ui.frame(body);
    // Taking a request also clears it, so each pass sees what its own frame asked for.
    const std::optional<Milliseconds> next = take_frame_request();
    if (!next) break;
    // A wait of 0 asks for the next frame at once, unlike a tooltip's pause.
    EXPECT_EQ(*next, Milliseconds(0));
    ++asked;
  }
  // Compared exactly: the fourth step reaches 1.2 and must settle on 1 itself, not close to it.
  EXPECT_EQ(value, 1.0f);
  EXPECT_EQ(asked, 3) << "0.3, 0.6 and 0.9 ask; 1 does not";
}

}  // namespace
}  // namespace tavelu::ui::dock
