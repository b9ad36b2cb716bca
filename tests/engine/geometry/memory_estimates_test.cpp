// The dense output bytes a resize or a frame change would allocate.
#include <gtest/gtest.h>

#include "engine/geometry/memory_estimates.h"

namespace tavelu::engine {
namespace {

// 1000 x 750, 3 layers, the current selection only, 2 raster masks of
// which one is feathered.
ImageResizePlan resize_to(uint64_t width, uint64_t height) {
  // The plan is filled in by hand rather than by the planner, so these tests check the arithmetic
  // alone. The counts stay fixed and only the target size varies.
  ImageResizePlan plan;
  plan.source_width = 1000;
  plan.source_height = 750;
  plan.width = width;
  plan.height = height;
  plan.layer_count = 3;
  plan.selection_count = 1;
  plan.raster_mask_count = 2;
  plan.effect_mask_count = 1;
  return plan;
}

TEST(MemoryEstimates, AResizeCountsEveryDenseOutputPlane) {
  // Layers and the composite take 4 bytes a pixel, masks and selections one: 3 * 4 * P = 5,760,000
  // and 2 * P = 960,000.
  const GeometryMemoryEstimate estimate = estimate_resize_memory(resize_to(800, 600));  // P = 480,000
  EXPECT_EQ(estimate.layer_bytes, 5760000u);
  EXPECT_EQ(estimate.selection_bytes, 480000u);
  EXPECT_EQ(estimate.raster_mask_bytes, 960000u);
  EXPECT_EQ(estimate.effective_mask_bytes, 480000u);
  EXPECT_EQ(estimate.composite_bytes, 1920000u);
  // The sum of layers, selection and raster masks: 5,760,000 + 480,000 + 960,000. The effective
  // mask and the composite are reported but not added.
  EXPECT_EQ(estimate.staged_bytes, 7200000u);
  EXPECT_TRUE(estimate.requires_a8_sampler);
  EXPECT_FALSE(estimate.identity);

  // An unchanged size stages nothing, yet the separate figures are still filled in, as 1000 * 750
  // * 4 * 3 = 9,000,000 for the layers.
  const GeometryMemoryEstimate same = estimate_resize_memory(resize_to(1000, 750));
  EXPECT_TRUE(same.identity);
  EXPECT_EQ(same.staged_bytes, 0u);
  EXPECT_FALSE(same.requires_a8_sampler);
  EXPECT_EQ(same.layer_bytes, 9000000u);
  EXPECT_EQ(same.composite_bytes, 3000000u);
}

TEST(MemoryEstimates, TurnsAndFlipsAreNeverTheIdentity) {
  CanvasGeometryPlan plan;
  plan.source_width = plan.width = 200;
  plan.source_height = plan.height = 100;
  plan.layer_count = 2;
  plan.selection_count = 2;
  EXPECT_TRUE(estimate_canvas_geometry_memory(plan).identity);
  EXPECT_EQ(estimate_canvas_geometry_memory(plan).staged_bytes, 0u);
  plan.reorients = true;
  const GeometryMemoryEstimate flipped = estimate_canvas_geometry_memory(plan);
  EXPECT_FALSE(flipped.identity);
  // Two layers of 4 bytes and two selections of 1 make 10 bytes for each of the 20,000 pixels,
  // 200,000 in all.
  EXPECT_EQ(flipped.staged_bytes, 200u * 100 * (2 * 4 + 2));
  EXPECT_FALSE(flipped.requires_a8_sampler);  // no raster masks
  plan.reorients = false;
  // The size is still the same, so the offset alone has to end the identity.
  plan.offset_x = -1;
  EXPECT_FALSE(estimate_canvas_geometry_memory(plan).identity);
}

}  // namespace
}  // namespace tavelu::engine
