#include "ui/widgets/label_painters.h"

#include <gtest/gtest.h>

#include "support/headless_frames.h"

namespace tavelu::ui {
namespace {

TEST(LabelPainters, AnchorsPlaceTheRectangle) {
  struct Case {
    LabelAnchor anchor;
    float left;
    float top;
  };
  // A 40 × 10 text at (100, 50).
  const Case cases[] = {
      {{0, 0}, 100, 50}, {{1, 0}, 80, 50}, {{2, 0}, 60, 50},
      {{0, 1}, 100, 45}, {{1, 1}, 80, 45}, {{2, 7}, 60, 45},
  };
  for (const Case& c : cases) {
    const ImRect rect = aligned_label_rect(ImVec2(40, 10), 100, 50, c.anchor);
    EXPECT_EQ(rect.Min.x, c.left) << int(c.anchor.horizontal) << "," << int(c.anchor.vertical);
    EXPECT_EQ(rect.Min.y, c.top) << int(c.anchor.horizontal) << "," << int(c.anchor.vertical);
    EXPECT_EQ(rect.GetWidth(), 40);
    EXPECT_EQ(rect.GetHeight(), 10);
  }
}

TEST(LabelPainters, AnEmptyTextPaintsNothingAndHasNoWidth) {
  test::HeadlessUi ui;
  ui.frame([](const FrameInput&) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(300, 200));
    ImGui::Begin("Overlay");
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    ImFont* font = ImGui::GetFont();
    const int before = draw.VtxBuffer.Size;
    const ImRect empty = paint_label_text(draw, 100, 50, true, "", font, 13, IM_COL32_WHITE);
    const ImRect none = paint_aligned_label_text(draw, 100, 50, LabelAnchor{2, 0}, "", font, 13, IM_COL32_WHITE);
    EXPECT_EQ(draw.VtxBuffer.Size, before);
    EXPECT_EQ(empty.GetWidth(), 0);
    EXPECT_EQ(none.GetWidth(), 0);
    EXPECT_EQ(none.Min.x, 100);

    const ImRect text = paint_label_text(draw, 100, 50, true, "12 px", font, 26, IM_COL32_WHITE);
    EXPECT_GT(draw.VtxBuffer.Size, before);
    const ImVec2 size = font->CalcTextSizeA(26, FLT_MAX, 0, "12 px");
    EXPECT_FLOAT_EQ(text.GetWidth(), size.x);
    EXPECT_FLOAT_EQ(text.Min.x, 100 - size.x / 2);
    EXPECT_FLOAT_EQ(text.Min.y, 50 - size.y / 2);
    ImGui::End();
  });
}

// In the harness's fixed-width font every character, the ellipsis's
// stand-in included, is one advance `a` wide: a label of n characters
// fits n·a, and a cut one keeps as many characters as fit in the width
// less one advance.
TEST(ElidedLabel, WholeOrCutBeforeTheEllipsisNeverThroughACharacter) {
  test::HeadlessUi ui;
  ui.frame([](const FrameInput&) {
    ImFont* font = ImGui::GetFont();
    const float a = font->CalcTextSizeA(13, FLT_MAX, 0, "x").x;
    ASSERT_FLOAT_EQ(font->CalcTextSizeA(13, FLT_MAX, 0, "\u2026").x, a);
    struct Case {
      float width;  // in advances
      const char* shown;
    };
    const Case cases[] = {
        {10, "Brush Tool"},   {12, "Brush Tool"},   {9.9f, "Brush To\u2026"}, {9, "Brush To\u2026"},
        {8.9f, "Brush T\u2026"},
        {7, "Brush\u2026"},   // the blank before the cut goes
        {6.5f, "Brush\u2026"}, {1.5f, "\u2026"},    {1, "\u2026"},           {0.9f, ""},
    };
    for (const Case& c : cases)
      EXPECT_EQ(elided_label("Brush Tool", font, 13, c.width * a), c.shown) << c.width;
    // Whole characters of a longer encoding.
    EXPECT_EQ(elided_label("\u00E9\u00E9\u00E9\u00E9", font, 13, 3 * a), "\u00E9\u00E9\u2026");
  });
}

// The cut both "…" lines share: whole characters only, the room after
// the start kept free.
TEST(ElidedLabel, FittingStartKeepsWholeCharactersAndTheRoomAfter) {
  test::HeadlessUi ui;
  ui.frame([](const FrameInput&) {
    ImFont* font = ImGui::GetFont();
    const float a = font->CalcTextSizeA(13, FLT_MAX, 0, "x").x;
    EXPECT_EQ(fitting_start("Brush Tool", font, 13, 10 * a, 0), 10u);
    EXPECT_EQ(fitting_start("Brush Tool", font, 13, 10 * a, a), 9u);
    EXPECT_EQ(fitting_start("Brush Tool", font, 13, 4.5f * a, a), 3u);
    EXPECT_EQ(fitting_start("Brush Tool", font, 13, 0.5f * a, 0), 0u);
    // Two bytes a character: never a cut between them.
    EXPECT_EQ(fitting_start("\u00E9\u00E9\u00E9", font, 13, 2.5f * a, 0), 4u);
    EXPECT_EQ(fitting_start("", font, 13, 10 * a, 0), 0u);
  });
}

}  // namespace
}  // namespace tavelu::ui
