/*
 * Extends the written form of a document info record with pixel size, resolution source and, if a
 * density is known, the physical size.
 */
#include "application/creation/document_info_report.h"

#include <cmath>

#include "engine/forms/document_info.h"
#include "engine/geometry/length_units.h"

namespace tavelu::application {

namespace {

// JSON has no number for infinity or NaN, so such a result is reported as null.
json::Value finite_or_null(double value) { return std::isfinite(value) ? json::Value(value) : json::Value(nullptr); }

}  // namespace

json::Value build_document_info_json(const engine::DocumentInfo& info, std::uint64_t width, std::uint64_t height) {
  // The record holds no text, so its form always writes.
  json::Value out = engine::write_value(info).value();
  out["width"] = width;
  out["height"] = height;
  out["resolution_source"] = info.png_density ? "png" : "document";
  const std::optional<engine::AxisDensity> density = engine::physical_density(info);
  out["physical_size_known"] = density.has_value();
  // Without a density the ppi and millimetre keys are absent, not null.
  if (!density) return out;
  out["resolution_ppi_x"] = density->x;
  out["resolution_ppi_y"] = density->y;
  // Pixels divided by pixels per inch give inches: 600 pixels at 300 ppi are 2 inches, or 50.8 mm.
  out["width_mm"] = finite_or_null(static_cast<double>(width) * engine::kMillimetresPerInch / density->x);
  out["height_mm"] = finite_or_null(static_cast<double>(height) * engine::kMillimetresPerInch / density->y);
  return out;
}

}  // namespace tavelu::application
