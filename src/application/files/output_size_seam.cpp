/*
 * Plans the size of an export and reports that plan as JSON. read_export_output_size checks the
 * source size, the document info and the arguments in that order, and returns a plan whose output
 * equals its source. estimate_output_bytes turns the plan into the answer, naming the method
 * through the same table that parsed it.
 */
#include "application/files/output_size_seam.h"

#include <array>

#include "application/creation/document_info_report.h"
#include "engine/document/document_limits.h"
#include "engine/document/record_checks.h"

namespace tavelu::application {

namespace {

// The order must match the values of ImageResampleMethod, because an index here is cast to the
// enum and back: "bilinear" is index 1 and so becomes the method of value 1.
constexpr std::array<std::string_view, 3> method_names = {"nearest", "bilinear", "area"};
constexpr std::array<std::string_view, 4> sizing_keys = {"width", "height", "scale", "resolution_ppi"};

ActionError size_error(std::string message) { return make_action_error("invalid_export_size", std::move(message)); }

}  // namespace

Result<ExportOutputSize> read_export_output_size(std::uint64_t width, std::uint64_t height,
                                                 const engine::DocumentInfo& info, const json::Value& arguments) {
  if (width < 1 || width > engine::kMaxSide || height < 1 || height > engine::kMaxSide)
    return fail(size_error("Invalid output source dimensions"));
  if (auto valid = engine::validate_document_info(info); !valid.ok()) return fail(size_error(std::move(valid).error()));
  if (!arguments.is_object()) return fail(size_error("Output parameters must be an object"));
  // The mere presence of a key is refused, whatever its value, so even a width equal to the
  // document's fails.
  for (std::string_view key : sizing_keys)
    if (arguments.contains(key))
      return fail(new_action_error("not_implemented",
                                   "Output sizes and resolutions other than the document's are not implemented yet"));
  const auto unit = arguments.find("unit");
  // A missing unit and "px" pass; another string or a value that is not a string is refused.
  if (unit != arguments.end() && !(unit->is_string() && unit->get<std::string>() == "px"))
    return fail(size_error("Specify a dimension when using physical units"));

  // The size goes in twice, as source and as output. Area is the method unless a known name
  // replaces it below.
  ExportOutputSize plan{width, height, width, height, info, ImageResampleMethod::area};
  if (const auto method = arguments.find("method"); method != arguments.end() && method->is_string()) {
    for (std::size_t i = 0; i < method_names.size(); ++i)
      if (method->get<std::string>() == method_names[i]) plan.method = static_cast<ImageResampleMethod>(i);
  }
  return plan;
}

json::Value estimate_output_bytes(const ExportOutputSize& plan, std::uint64_t revision, bool drawing) {
  // The estimate is four bytes for each output pixel, before any compression: 1920 x 1080 gives
  // 8294400. The factors are 64-bit, and the sides of a plan from read_export_output_size are at
  // most kMaxSide.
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

std::string_view resample_method_name(ImageResampleMethod method) {
  // Indexes without a bounds check, so the value must be one the table covers, 0 to 2.
  return method_names[static_cast<std::size_t>(method)];
}

Result<std::vector<std::uint32_t>> resample_export_pixels(const PaintingSession&, const ExportOutputSize&,
                                                          std::span<const std::uint32_t>) {
  return fail(new_action_error("export_resample", "Resampled export is not implemented yet"));
}

}  // namespace tavelu::application
