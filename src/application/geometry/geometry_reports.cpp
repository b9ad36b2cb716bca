/*
 * Builds the JSON answers for geometry questions without touching a session or document. The two
 * plan reports follow one path: the engine estimates the memory for the plan, the estimate is
 * merged with the plan's sizes and counts, and add_context appends the session's state. The trim
 * report works from plain numbers and needs neither plan nor estimate.
 */
#include "application/geometry/geometry_reports.h"

#include "application/creation/document_info_report.h"
#include "engine/geometry/memory_estimates.h"

namespace tavelu::application {

namespace {

// Shared by both plan reports, so that they state the same policy.
constexpr std::string_view feather_policy = "fixed_canvas_pixels";

// Runs after a report's own fields are set, so a field with one of these four names would be
// overwritten here.
void add_context(json::Value& report, const PlanContext& context) {
  report["revision"] = context.revision;
  report["drawing"] = context.drawing;
  report["contact_active"] = context.contact_active;
  report["a8_sampler_available"] = context.a8_sampler_available;
}

}  // namespace

// The plan's selection_count appears here as "mask_count" and the estimate's selection_bytes as
// "estimated_mask_bytes", apart from the raster mask figures. canvas_geometry_report names the
// same figures after selections, so a reader of one report cannot assume the keys of the other.
json::Value image_resize_report(const engine::ImageResizePlan& plan, const PlanContext& context) {
  const engine::GeometryMemoryEstimate estimate = engine::estimate_resize_memory(plan);
  json::Value report{{"source_width", plan.source_width},
                     {"source_height", plan.source_height},
                     {"width", plan.width},
                     {"height", plan.height},
                     {"method", engine::resample_method_name(plan.method)},
                     {"identity", estimate.identity},
                     {"document_info", build_document_info_json(plan.info, plan.width, plan.height)},
                     {"layer_count", plan.layer_count},
                     {"mask_count", plan.selection_count},
                     {"raster_mask_count", plan.raster_mask_count},
                     {"estimated_layer_bytes", estimate.layer_bytes},
                     {"estimated_mask_bytes", estimate.selection_bytes},
                     {"estimated_raster_mask_bytes", estimate.raster_mask_bytes},
                     {"estimated_effective_mask_bytes", estimate.effective_mask_bytes},
                     {"estimated_composite_bytes", estimate.composite_bytes},
                     {"estimated_staged_bytes", estimate.staged_bytes},
                     {"raster_mask_feather_policy", feather_policy},
                     {"requires_a8_sampler", estimate.requires_a8_sampler}};
  add_context(report, context);
  return report;
}

// Beyond the figures shared with the resize report, this one gives the operation and the offsets.
// The cost model and the raster mask fill are constants of the report, the same for each plan, and
// do not come from the estimate. The document info is built for the planned width and height, not
// for the source size.
json::Value canvas_geometry_report(const engine::CanvasGeometryPlan& plan, const PlanContext& context) {
  const engine::GeometryMemoryEstimate estimate = engine::estimate_canvas_geometry_memory(plan);
  json::Value report{{"operation", engine::canvas_geometry_operation_name(plan.operation)},
                     {"source_width", plan.source_width},
                     {"source_height", plan.source_height},
                     {"width", plan.width},
                     {"height", plan.height},
                     {"offset_x", plan.offset_x},
                     {"offset_y", plan.offset_y},
                     {"identity", estimate.identity},
                     {"document_info", build_document_info_json(plan.info, plan.width, plan.height)},
                     {"layer_count", plan.layer_count},
                     {"pixel_selection_count", plan.selection_count},
                     {"raster_mask_count", plan.raster_mask_count},
                     {"estimated_layer_bytes", estimate.layer_bytes},
                     {"estimated_selection_bytes", estimate.selection_bytes},
                     {"estimated_raster_mask_bytes", estimate.raster_mask_bytes},
                     {"estimated_effective_mask_bytes", estimate.effective_mask_bytes},
                     {"estimated_composite_bytes", estimate.composite_bytes},
                     {"estimated_staged_bytes", estimate.staged_bytes},
                     {"cost_model", "dense_outputs"},
                     {"raster_mask_fill", 255},
                     {"raster_mask_feather_policy", feather_policy},
                     {"requires_a8_sampler", estimate.requires_a8_sampler}};
  add_context(report, context);
  return report;
}

json::Value trim_report(const std::optional<TrimRect>& kept, std::uint64_t width, std::uint64_t height,
                        std::uint64_t revision, bool drawing) {
  // With nothing kept, the rectangle falls back to the whole canvas, so the reply has usable
  // figures either way. The casts to 32 bits require a width and height that fit.
  const TrimRect rect = kept.value_or(TrimRect{0, 0, static_cast<std::uint32_t>(width),
                                               static_cast<std::uint32_t>(height)});
  // On a 100 by 80 canvas, a kept rectangle at 10, 0 of 90 by 80 would change it. One at 0, 0 of
  // 100 by 80 would not, and neither would an empty result, which "empty" tells apart from a
  // canvas that is already tight.
  const bool changes = kept && (rect.x != 0 || rect.y != 0 || rect.width != width || rect.height != height);
  return json::Value{{"x", rect.x},
                     {"y", rect.y},
                     {"width", rect.width},
                     {"height", rect.height},
                     {"source_width", width},
                     {"source_height", height},
                     {"empty", !kept},
                     {"would_change", changes},
                     {"revision", revision},
                     {"drawing", drawing}};
}

}  // namespace tavelu::application
