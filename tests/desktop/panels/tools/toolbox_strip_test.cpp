// The Tools strip in real frames: a drag moves it along and clicks no
// button, the wheel turns it sideways, and which ends hide tools.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/panels/panel_harness.h"
#include "desktop/panels/tools/toolbox_grid.h"
#include "desktop/panels/tools/toolbox_strip.h"

namespace tavelu::desktop {
namespace {

TEST(ToolboxStrip, TheEndsBeyondWhichToolsAreOutOfSight) {
  const struct {
    float scroll, limit;
    HiddenToolEdges hidden;
  } cases[] = {{0, 100, {false, true}}, {40, 100, {true, true}}, {100, 100, {true, false}},
               {0, 0, {false, false}},  {0.3f, 0.6f, {false, false}}};
  for (const auto& c : cases)
    EXPECT_EQ(hidden_tool_edges(c.scroll, c.limit), c.hidden) << c.scroll << " of " << c.limit;
}

// A wide Tools tab 200 points wide: buttons of 28 points, 4 apart, from the
// left edge, centred in the 60-point height.
struct StripTest : ::testing::Test {
  void draw(int count = 1) { panel.frames(count, [](App& app) { show_tools_tab(app); }); }
  // The toolbox modes the clicks since the mark asked for.
  std::vector<std::string> modes() {
    std::vector<std::string> asked;
    for (const auto& event : panel.sent())
      if (event.action == "ui.dispatch" && event.args.value("id", "") == "painting.mode")
        asked.push_back(event.args.value("value", ""));
    return asked;
  }
  PanelHarness panel{"toolbox-strip", ImVec2(200, 60)};
  const ImVec2 first_slot{14, 30};
};

TEST_F(StripTest, ADragScrollsTheStripAndClicksNothingThenTheWheelTurnsIt) {
  draw(2);
  test::HeadlessUi& ui = panel.harness.ui;
  // Move, fill and gradient open the strip: a click on the first slot runs Move.
  ui.click(first_slot);
  draw(3);
  EXPECT_EQ(modes(), (std::vector<std::string>{"move"}));

  panel.mark();
  ui.move_pointer(first_slot);
  ui.press();
  draw();
  for (int step = 1; step <= 7; ++step) {
    ui.move_pointer(ImVec2(first_slot.x - 10.0f * static_cast<float>(step), first_slot.y));
    draw();
  }
  ui.release();
  draw(3);
  EXPECT_TRUE(panel.sent().empty());
  // Two buttons and a bit went by: the first slot now shows Gradient.
  ui.click(first_slot);
  draw(3);
  EXPECT_EQ(modes(), (std::vector<std::string>{"gradient"}));

  panel.mark();
  ui.move_pointer(first_slot);
  ui.wheel(0, -1);
  draw(3);
  ui.click(first_slot);
  draw(3);
  EXPECT_EQ(modes(), (std::vector<std::string>{"selection_rectangle"}));
}

}  // namespace
}  // namespace tavelu::desktop
