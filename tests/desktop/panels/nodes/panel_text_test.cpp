// The Nodes tab's top rows: the view switch picks the clicked view, the
// Actual Composition header's "Fit Graph" sets its fit flag, and a measured
// text grows with the lines its wrap width makes.

#include <gtest/gtest.h>

#include <imgui.h>

#include "desktop/panels/nodes/panel_text.h"
#include "support/headless_frames.h"

namespace tavelu::desktop::nodes {
namespace {

struct Drawn {
  ImVec2 min, max;
  ImVec2 centre() const { return ImVec2((min.x + max.x) / 2, (min.y + max.y) / 2); }
};

TEST(NodesTopRows, TheSwitchAndTheHeaderAnswerTheirClicks) {
  test::HeadlessUi ui;
  NodesView view = NodesView::actual_composition;
  bool fit = false;
  Drawn actual, filters, fit_button;
  const auto body = [&](const ui::FrameInput&) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(400, 300));
    ImGui::Begin("nodes");
    show_composition_view_switch(view);
    filters = {ImGui::GetItemRectMin(), ImGui::GetItemRectMax()};
    ImGui::SetCursorScreenPos(ImVec2(ImGui::GetWindowPos().x + 8, ImGui::GetItemRectMax().y + 40));
    show_actual_composition_header(fit);
    fit_button = {ImGui::GetItemRectMin(), ImGui::GetItemRectMax()};
    ImGui::End();
    actual = {ImVec2(8, filters.min.y), ImVec2(filters.min.x - 12, filters.max.y)};
  };
  ui.frames(2, body);
  ui.click(filters.centre());
  ui.frames(2, body);
  EXPECT_EQ(view, NodesView::layer_filters);
  EXPECT_FALSE(fit);
  ui.click(actual.centre());
  ui.frames(2, body);
  EXPECT_EQ(view, NodesView::actual_composition);
  EXPECT_FALSE(fit);
  ui.click(fit_button.centre());
  ui.frames(2, body);
  EXPECT_TRUE(fit);
  EXPECT_EQ(view, NodesView::actual_composition);
}

TEST(NodesTopRows, AMeasuredTextTakesOneLineMoreForEveryWrap) {
  test::HeadlessUi ui;
  float wide = 0, narrow = 0, zero = 0, negative = 0, one = 0, line = 0;
  ui.frame([&](const ui::FrameInput&) {
    const char* hint = "Click to add a point. Drag to move. Right-click to remove.";
    line = ImGui::GetTextLineHeight();
    wide = measure_panel_text(hint, 10000);
    narrow = measure_panel_text(hint, 60);
    zero = measure_panel_text("Interpolation", 0);
    negative = measure_panel_text("Interpolation", -5);
    one = measure_panel_text("Interpolation", 1);
  });
  EXPECT_FLOAT_EQ(wide, line);
  EXPECT_GE(narrow, 3 * line);
  // A width below one wraps at one, never not at all.
  EXPECT_FLOAT_EQ(zero, one);
  EXPECT_FLOAT_EQ(negative, one);
  EXPECT_GT(one, line);
}

}  // namespace
}  // namespace tavelu::desktop::nodes
