/*
 * Turns export arguments into an output size, reports that plan, and resamples the merged pixels
 * to it. One plan ties the steps together: it carries the source and output sizes and the method,
 * so the report and the pixels agree. Engine failures get one code for planning and another for
 * resampling.
 */
#include "application/geometry/output_size.h"

#include <utility>

#include "application/creation/document_info_report.h"
#include "application/geometry/geometry_session.h"
#include "engine/geometry/geometry_kernels.h"

namespace tavelu::application {

Result<ExportOutputSize> read_export_output_size(std::uint64_t width, std::uint64_t height,
                                                 const engine::DocumentInfo& info, const json::Value& arguments) {
  auto plan = engine::plan_export_output_size(width, height, info, arguments);
  if (!plan.ok()) return fail(make_action_error("invalid_export_size", std::move(plan).error()));
  return std::move(plan).value();
}

// The document info is built for the output size, not the source size. An output of 100 by 50
// gives an estimate of 20000 bytes, whatever the source measured.
json::Value estimate_output_bytes(const ExportOutputSize& plan, std::uint64_t revision, bool drawing) {
  return json::Value{{"source_width", plan.source_width},
                     {"source_height", plan.source_height},
                     {"width", plan.width},
                     {"height", plan.height},
                     {"method", resample_method_name(plan.method)},
                     {"identity", plan.identity()},
                     {"document_info", build_document_info_json(plan.info, plan.width, plan.height)},
                     {"estimated_output_bytes", plan.width * plan.height * 4},
                     {"revision", revision},
                     {"drawing", drawing}};
}

Result<std::vector<std::uint32_t>> resample_export_pixels(const PaintingSession& session, const ExportOutputSize& plan,
                                                          std::span<const std::uint32_t> composite) {
  const GeometryKernelsHold painting = geometry_kernels(session);
  // The composite is read with the plan's source sizes, so the plan must have been made for this
  // same image. An identity plan takes this path as well.
  auto pixels = engine::resample_pixels_native(painting.kernels, plan.method, composite, plan.source_width,
                                               plan.source_height, plan.width, plan.height);
  if (!pixels.ok()) return fail(make_action_error("export_resample", std::move(pixels).error()));
  return std::move(pixels).value();
}

}  // namespace tavelu::application
