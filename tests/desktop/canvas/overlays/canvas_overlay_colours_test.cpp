// The colours the canvas hands the toolkit's straight-alpha painter for its
// premultiplied ones, the picture's two shadows, and the brush's symmetry
// axes as drawn into a headless frame: place, clip and colour.

#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <set>
#include <vector>

#include "desktop/canvas/canvas_palette.h"
#include "desktop/canvas/canvas_picture.h"
#include "desktop/canvas/overlays/symmetry_placement_hud.h"
#include "support/headless_frames.h"

namespace tavelu::desktop {
namespace {

constexpr std::uint32_t rgba(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  return IM_COL32(r, g, b, a);
}

TEST(CanvasOverlayColours, ThePainterGetsTheStraightFormOfEachPremultipliedColour) {
  struct Case {
    const char* name;
    std::uint32_t premultiplied;
    std::uint32_t straight;
  };
  // Each channel × 255 / alpha, rounded, at most 255.
  const Case cases[] = {
      {"the light outline stroke, white at 230", rgba(230, 230, 230, 230), rgba(255, 255, 255, 230)},
      {"black at 155 stays black", rgba(0, 0, 0, 155), rgba(0, 0, 0, 155)},
      {"the light theme's shadow", rgba(7, 5, 9, 30), rgba(60, 43, 77, 30)},
      {"the default accent halved in all four channels", rgba(92, 81, 114, 128), rgba(183, 161, 227, 128)},
      {"an opaque colour is itself", rgba(184, 162, 228, 255), rgba(184, 162, 228, 255)},
      {"a channel above its alpha is held at 255", rgba(10, 0, 0, 5), rgba(255, 0, 0, 5)},
      {"transparent", rgba(0, 0, 0, 0), rgba(0, 0, 0, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(painter_colour(c.premultiplied), c.straight) << c.name;
  // The halved accent above is the accent × 0.5 with 0.5 added and truncated.
  EXPECT_EQ(scale_colour(rgba(184, 162, 228, 255), 0.5f), rgba(92, 81, 114, 128));
}

TEST(CanvasOverlayColours, TheShadowsOfThePictureNearAndWide) {
  struct Case {
    const char* theme;
    std::uint32_t shadow;
    std::uint32_t near;
  };
  // shadow × 0.6 in all four channels.
  const Case cases[] = {
      {"graphite: black at 110", rgba(0, 0, 0, 110), rgba(0, 0, 0, 66)},
      {"light and warm: (60, 40, 80) at 30", rgba(7, 5, 9, 30), rgba(4, 3, 5, 18)},
  };
  for (const Case& c : cases) {
    const auto shadows = picture_shadows(c.shadow);
    EXPECT_EQ(shadows[0], (PictureShadow{2.0f, 6.0f, c.near})) << c.theme;
    EXPECT_EQ(shadows[1], (PictureShadow{14.0f, 40.0f, c.shadow})) << c.theme;
  }
}

struct DrawnAxes {
  std::set<std::uint32_t> colours;  // alpha above 0
  std::vector<ImVec2> points;
  // The clip rectangles of the commands that drew them.
  std::vector<ImVec4> clips;
};

DrawnAxes draw_axes(const CanvasPlacement& placement, std::uint8_t symmetry, float x, float y, bool highlighted) {
  test::HeadlessUi ui;
  DrawnAxes drawn;
  ui.frame([&](const ui::FrameInput&) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(800, 600));
    ImGui::Begin("axes");
    ImDrawList& painter = *ImGui::GetWindowDrawList();
    const int first_vertex = painter.VtxBuffer.Size;
    const unsigned int first_index = static_cast<unsigned int>(painter.IdxBuffer.Size);
    draw_symmetry_axes(painter, placement, symmetry, x, y, rgba(184, 162, 228, 255), highlighted);
    for (int i = first_vertex; i < painter.VtxBuffer.Size; ++i) {
      const ImDrawVert& v = painter.VtxBuffer[i];
      if ((v.col >> IM_COL32_A_SHIFT) != 0) drawn.colours.insert(v.col);
      drawn.points.push_back(v.pos);
    }
    for (const ImDrawCmd& cmd : painter.CmdBuffer)
      if (cmd.ElemCount > 0 && cmd.IdxOffset + cmd.ElemCount > first_index) drawn.clips.push_back(cmd.ClipRect);
    ImGui::End();
  });
  return drawn;
}

TEST(CanvasOverlayColours, TheBrushAxesLieAtTheirCentreInTheirColours) {
  // A 200 × 100 document at zoom 2 from (100, 50).
  CanvasPlacement placement;
  placement.canvas = ViewRect{{0, 0}, {800, 600}};
  placement.image = ViewRect{{100, 50}, {500, 250}};
  placement.zoom = 2.0f;
  placement.document = DocumentExtent{200, 100};
  struct Case {
    const char* name;
    MirrorFlags mirror;
    bool highlighted;
    // Of the vertical axis at a quarter of the width; the toolkit draws a
    // line through pixel centres, half a point on.
    float screen_x;
    std::set<std::uint32_t> colours;
  };
  // The accent × 0.55 in all four channels is (101, 89, 125, 140)
  // premultiplied, (184, 162, 228, 140) straight.
  const Case cases[] = {
      {"the brush's axes", {}, false, 100 + 2 * 50.0f + 0.5f, {rgba(184, 162, 228, 140)}},
      {"mirrored in x", {true, false}, false, 100 + 2 * 150.0f + 0.5f, {rgba(184, 162, 228, 140)}},
      {"highlighted: the accent over black at 155", {}, true, 100 + 2 * 50.0f + 0.5f,
       {rgba(0, 0, 0, 155), rgba(184, 162, 228, 255)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    placement.mirror = c.mirror;
    const DrawnAxes drawn = draw_axes(placement, 1, 0.25f, 0.5f, c.highlighted);
    EXPECT_EQ(drawn.colours, c.colours);
    ASSERT_FALSE(drawn.points.empty());
    float sum = 0;
    float top = 1e9f;
    float bottom = -1e9f;
    for (const ImVec2& p : drawn.points) {
      sum += p.x;
      top = std::min(top, p.y);
      bottom = std::max(bottom, p.y);
    }
    EXPECT_NEAR(sum / static_cast<float>(drawn.points.size()), c.screen_x, 0.01f);
    // From the document's top to its bottom, clipped to the image rectangle.
    EXPECT_LE(top, 50.5f);
    EXPECT_GE(bottom, 250.5f);
    ASSERT_FALSE(drawn.clips.empty());
    for (const ImVec4& clip : drawn.clips) {
      EXPECT_EQ(clip.x, 100.0f);
      EXPECT_EQ(clip.y, 50.0f);
      EXPECT_EQ(clip.z, 500.0f);
      EXPECT_EQ(clip.w, 250.0f);
    }
  }
  // The horizontal axis: across at half the height.
  placement.mirror = {};
  const DrawnAxes across = draw_axes(placement, 2, 0.25f, 0.5f, false);
  ASSERT_FALSE(across.points.empty());
  float sum = 0;
  for (const ImVec2& p : across.points) sum += p.y;
  EXPECT_NEAR(sum / static_cast<float>(across.points.size()), 150.5f, 0.01f);
}

}  // namespace
}  // namespace tavelu::desktop
