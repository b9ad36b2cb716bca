/*
 * Works out byte counts from a resize or canvas plan by multiplying the target's pixel count by
 * the plan's plane counts. Both entry points hand their plan's fields to one helper, so the two
 * kinds of change are counted by the same formula.
 */
#include "engine/geometry/memory_estimates.h"

namespace tavelu::engine {

namespace {

// The plan limits keep every product far below 2^64.
GeometryMemoryEstimate dense_outputs(bool identity, uint64_t width, uint64_t height, uint64_t layers,
                                     uint64_t selections, uint64_t masks, uint64_t effect_masks) {
  const uint64_t pixels = width * height;
  GeometryMemoryEstimate estimate;
  estimate.identity = identity;
  // Layers and the composite take four bytes a pixel, selections and masks one: 100 by 50 with 2
  // layers gives 40000 layer bytes.
  estimate.layer_bytes = pixels * layers * 4;
  estimate.selection_bytes = pixels * selections;
  estimate.raster_mask_bytes = pixels * masks;
  estimate.effective_mask_bytes = pixels * effect_masks;
  estimate.composite_bytes = pixels * 4;
  // Effective masks and the composite stay out of this sum. An identity plan stages 0 although its
  // other counts are filled in.
  estimate.staged_bytes =
      identity ? 0 : estimate.layer_bytes + estimate.selection_bytes + estimate.raster_mask_bytes;
  estimate.requires_a8_sampler = masks > 0 && !identity;
  return estimate;
}

}  // namespace

GeometryMemoryEstimate estimate_resize_memory(const ImageResizePlan& plan) {
  return dense_outputs(plan.identity(), plan.width, plan.height, plan.layer_count, plan.selection_count,
                       plan.raster_mask_count, plan.effect_mask_count);
}

GeometryMemoryEstimate estimate_canvas_geometry_memory(const CanvasGeometryPlan& plan) {
  return dense_outputs(plan.identity(), plan.width, plan.height, plan.layer_count, plan.selection_count,
                       plan.raster_mask_count, plan.effect_mask_count);
}

}  // namespace tavelu::engine
