/*
 * Converts lengths to whole pixels and completes a size from one side. physical_density supplies
 * the pixels per inch that convert_length_to_pixels needs for physical units, and its rounded
 * results are what derive_locked_dimensions works on.
 */
#include "engine/geometry/length_units.h"

#include <cmath>

#include "engine/document/document_limits.h"

namespace tavelu::engine {

std::optional<AxisDensity> physical_density(const DocumentInfo& info) {
  if (!info.png_density) return AxisDensity{static_cast<double>(info.resolution_ppi),
                                            static_cast<double>(info.resolution_ppi)};
  const StoredDensity& density = *info.png_density;
  // A stored density counts only in pixels per metre with both axes nonzero; otherwise there is no
  // fallback to resolution_ppi.
  if (density.unit != StoredDensity::Unit::kMeter || density.xppu == 0 || density.yppu == 0) return std::nullopt;
  return AxisDensity{density.xppu * kMetresPerInch, density.yppu * kMetresPerInch};
}

Result<uint64_t, std::string> convert_length_to_pixels(LengthUnit unit, std::optional<double> density, double value) {
  if (!std::isfinite(value) || value <= 0.0) return fail(std::string(kDimensionsFinitePositive));
  double pixels = value;
  if (unit == LengthUnit::px) {
    if (std::trunc(value) != value) return fail(std::string(kPixelDimensionsIntegers));
  } else {
    if (!density || !std::isfinite(*density) || *density <= 0.0)
      return fail(std::string(tr_key("Physical dimensions require known density or an explicit resolution")));
    // Any unit but mm is taken as inches here. At 300 pixels per inch, 50.8 mm is 2 inches, so 600
    // pixels.
    pixels = unit == LengthUnit::mm ? value / kMillimetresPerInch * *density : value * *density;
  }
  if (pixels == INFINITY || pixels == 0.0) return fail(std::string(kDimensionsFinitePositive));
  // std::round takes halves away from zero.
  const double rounded = std::round(pixels);
  // Tested after rounding: 0.5 becomes 1 and passes, 0.4 becomes 0 and is refused.
  if (rounded < 1.0 || rounded > static_cast<double>(kMaxSide)) return fail(std::string(kDerivedDimensionsRange));
  return static_cast<uint64_t>(rounded);
}

Result<std::pair<uint64_t, uint64_t>, std::string> derive_locked_dimensions(uint64_t source_width,
                                                                           uint64_t source_height,
                                                                           std::optional<uint64_t> width,
                                                                           std::optional<uint64_t> height,
                                                                           bool lock_aspect) {
  uint64_t w = 0;
  uint64_t h = 0;
  if (width && height && !lock_aspect) {
    w = *width;
    h = *height;
  } else if (width && !height && lock_aspect) {
    w = *width;
    // Adding half the divisor rounds to the nearest pixel. For a 300 by 200 source and width 100,
    // (20000 + 150) / 300 gives 67. A very flat source can give 0, which the range check below
    // refuses.
    h = (source_height * w + source_width / 2) / source_width;
  } else if (height && !width && lock_aspect) {
    h = *height;
    w = (source_width * h + source_height / 2) / source_height;
  } else {
    return fail(std::string(kAspectLockMessage));
  }
  if (w < 1 || w > kMaxSide || h < 1 || h > kMaxSide)
    return fail(std::string(tr_key("Derived image dimensions must be between 1 and 4096 pixels")));
  return std::pair{w, h};
}

}  // namespace tavelu::engine
