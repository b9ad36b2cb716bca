#include "application/creation/document_info_report.h"

#include <cmath>

#include "engine/forms/document_info.h"

namespace tavelu::application {

namespace {

constexpr double metres_per_inch = 0.0254;
constexpr double millimetres_per_inch = 25.4;

json::Value finite_or_null(double value) { return std::isfinite(value) ? json::Value(value) : json::Value(nullptr); }

}  // namespace

json::Value build_document_info_json(const engine::DocumentInfo& info, std::uint64_t width, std::uint64_t height) {
  // The record holds no text, so its form always writes.
  json::Value out = engine::write_value(info).value();
  out["width"] = width;
  out["height"] = height;
  const auto& density = info.png_density;
  out["resolution_source"] = density ? "png" : "document";
  const bool known = !density || (density->unit == engine::StoredDensity::Unit::kMeter && density->xppu != 0 &&
                                  density->yppu != 0);
  out["physical_size_known"] = known;
  if (!known) return out;
  double x = info.resolution_ppi;
  double y = info.resolution_ppi;
  if (density) {
    x = density->xppu * metres_per_inch;
    y = density->yppu * metres_per_inch;
    out["resolution_ppi_x"] = x;
    out["resolution_ppi_y"] = y;
  } else {
    out["resolution_ppi_x"] = info.resolution_ppi;
    out["resolution_ppi_y"] = info.resolution_ppi;
  }
  out["width_mm"] = finite_or_null(static_cast<double>(width) * millimetres_per_inch / x);
  out["height_mm"] = finite_or_null(static_cast<double>(height) * millimetres_per_inch / y);
  return out;
}

}  // namespace tavelu::application
