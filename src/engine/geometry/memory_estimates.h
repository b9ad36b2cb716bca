#pragma once
// The dense output planes a whole-document change allocates, counted before
// anything changes: every layer plane, selection plane and raster mask of the
// new frame, the masks whose effects get a coverage plane of their own, and
// the composite. Retained history, kernel scratch and the mask coverage cache
// are left out.

#include <cstdint>

#include "engine/geometry/canvas_geometry_plan.h"
#include "engine/geometry/image_size.h"

namespace tavelu::engine {

struct GeometryMemoryEstimate {
  bool identity = false;
  uint64_t layer_bytes = 0;
  uint64_t selection_bytes = 0;
  uint64_t raster_mask_bytes = 0;
  uint64_t effective_mask_bytes = 0;
  uint64_t composite_bytes = 0;
  uint64_t staged_bytes = 0;  // 0 when nothing changes
  bool requires_a8_sampler = false;
};

GeometryMemoryEstimate estimate_resize_memory(const ImageResizePlan& plan);
GeometryMemoryEstimate estimate_canvas_geometry_memory(const CanvasGeometryPlan& plan);

}  // namespace tavelu::engine
