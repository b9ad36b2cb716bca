#pragma once
// The read-only reports of whole-document geometry: the memory estimate of
// an image resize and of a canvas frame change, and the trim rectangle.

#include <cstdint>
#include <optional>

#include "common/json/json.h"
#include "engine/geometry/canvas_geometry_plan.h"
#include "engine/geometry/image_size.h"
#include "tavelu/painting.h"

namespace tavelu::application {

// What every plan reports beside its figures.
struct PlanContext {
  std::uint64_t revision = 0;
  bool drawing = false;
  bool contact_active = false;
  bool a8_sampler_available = false;
};

json::Value image_resize_report(const engine::ImageResizePlan& plan, const PlanContext& context);
json::Value canvas_geometry_report(const engine::CanvasGeometryPlan& plan, const PlanContext& context);

// The kept rectangle; without content the whole canvas, reported empty.
json::Value trim_report(const std::optional<TrimRect>& kept, std::uint64_t width, std::uint64_t height,
                        std::uint64_t revision, bool drawing);

}  // namespace tavelu::application
