/*
 * Checks the cell widths of a property slider row and how its number field behaves when drawn. The
 * layout is computed from width and spacing alone and then handed to the drawing call, so the
 * first test needs no frames. RowPanel draws one such row per frame and keeps the value, the last
 * response and the field's position for the input that follows.
 */
#include "ui/widgets/slider_row.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include "support/headless_frames.h"

namespace tavelu::ui {
namespace {

TEST(SliderRowLayout, OneLineOrNarrowAndTheCellWidths) {
  struct Case {
    float width;
    float spacing;
    bool narrow;
    float label_column;
    float label_cell;
    float slider;
  };
  // narrow below 2 × spacing + (column + 58) + 60; column 0.32 × width in 64..104
  const Case cases[] = {
      {200, 8, false, 64, 64, 62},
      {198, 8, false, 64, 64, 60},
      {197.5f, 8, true, 64, 131.5f, 59.5f},
      {190, 8, true, 64, 124, 52},
      {250, 8, false, 80, 80, 96},
      {400, 8, false, 104, 104, 222},
      {300, 4, false, 96, 96, 138},
      {100, 8, true, 64, 34, 24},
  };
  for (const Case& c : cases) {
    const SliderRowLayout layout = slider_row_layout(c.width, c.spacing);
    EXPECT_EQ(layout.narrow, c.narrow) << c.width;
    EXPECT_FLOAT_EQ(layout.label_column, c.label_column) << c.width;
    EXPECT_FLOAT_EQ(layout.label_cell, c.label_cell) << c.width;
    EXPECT_FLOAT_EQ(layout.slider, c.slider) << c.width;
  }
}

struct RowPanel {
  float value = 0.5f;
  bool percent = true;
  float width = 200;
  SliderCellsResponse response;
  ImVec2 field{};

  test::HeadlessUi::Body body() {
    return [this](const FrameInput&) {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      // The extra 16 makes up for the window padding on both sides, so the row gets `width`
      // itself.
      ImGui::SetNextWindowSize(ImVec2(width + 16, 200));
      ImGui::Begin("Inspector");
      // Must match the spacing of 8 given to the layout, or the cells would not line up with the
      // computed widths.
      ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 4));
      const SliderRowLayout layout = slider_row_layout(ImGui::GetContentRegionAvail().x, 8);
      response = draw_property_slider_cells(layout, "Opacity", value, ValueRange{0, 1}, percent, "%");
      field = test::last_item_centre();
      ImGui::PopStyleVar();
      ImGui::End();
    };
  }
};

TEST(SliderRowCells, APercentFieldClampsTypedNumbersAndStoresTheFraction) {
  test::HeadlessUi ui;
  RowPanel panel;
  const auto body = panel.body();
  ui.frame(body);
  ui.click(panel.field);
  ui.frames(2, body);
  ui.click(panel.field);
  ui.frames(2, body);
  ui.type("150");
  ui.frame(body);
  // The typed number waits until the field lets go of its text.
  EXPECT_FALSE(panel.response.field.changed);
  EXPECT_FLOAT_EQ(panel.value, 0.5f);
  ui.tap(Key::Enter);
  // Each frame replaces the response, so the flag is gathered over both frames.
  bool changed = false;
  for (int i = 0; i < 2; ++i) {
    ui.frame(body);
    changed = changed || panel.response.field.changed;
  }
  EXPECT_TRUE(changed);
  // 150 is limited to 100 percent and stored as the fraction 1.
  EXPECT_FLOAT_EQ(panel.value, 1.0f);
}

TEST(SliderRowCells, TheNarrowLayoutDrawsNoSliderInTheRow) {
  test::HeadlessUi ui;
  RowPanel panel;
  panel.width = 190;
  ui.frame([&](const FrameInput&) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(panel.width + 16, 200));
    ImGui::Begin("Inspector");
    const float left = ImGui::GetCursorScreenPos().x;
    const SliderRowLayout layout = slider_row_layout(ImGui::GetContentRegionAvail().x, 8);
    ASSERT_TRUE(layout.narrow);
    draw_property_slider_cells(layout, "Opacity", panel.value, ValueRange{0, 1}, true, "%");
    // The field follows the label cell directly.
    EXPECT_FLOAT_EQ(ImGui::GetItemRectMin().x, left + layout.label_cell + 8);
    // The field spans from 124 + 8 = 132 to 190, which is 58 wide and leaves no room for a slider.
    EXPECT_FLOAT_EQ(ImGui::GetItemRectMax().x, left + layout.available_width);
    ImGui::End();
  });
}

}  // namespace
}  // namespace tavelu::ui
