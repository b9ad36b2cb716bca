/*
 * Converts between pixels per inch and pixels per metre; a stored density wins over the
 * resolution, so an imported one is exported again without rounding.
 */
#include "engine/project/png_density.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tavelu::engine {

namespace {

constexpr std::uint32_t kDefaultPpi = 72;
constexpr std::uint32_t kMaxPpi = 2400;

}  // namespace

std::optional<StoredDensity> export_png_density(const DocumentInfo& info) {
  if (info.png_density) return info.png_density;
  if (info.resolution_ppi == kDefaultPpi && !info.resolution_explicit) return std::nullopt;
  // A resolution far past the checked range saturates, so the encoder's
  // axis check still refuses it.
  const std::uint64_t derived = (std::uint64_t{info.resolution_ppi} * 10000 + 126) / 254;
  // For example, 300 ppi gives 3000126 / 254 = 11811, which reads back as 299.9994 and rounds to
  // 300.
  const auto per_metre = static_cast<std::uint32_t>(std::min<std::uint64_t>(derived, UINT32_MAX));
  return StoredDensity{per_metre, per_metre, StoredDensity::Unit::kMeter};
}

DocumentInfo document_info_from_png_density(const DocumentInfo& base, const StoredDensity& density) {
  DocumentInfo info = base;
  info.png_density = density;
  info.resolution_explicit = false;
  info.resolution_ppi = kDefaultPpi;
  if (density.unit == StoredDensity::Unit::kMeter && density.xppu != 0) {
    const double ppi = std::round(static_cast<double>(density.xppu) * 0.0254);
    // The lower bound matters for tiny densities: an xppu of 10 gives 0.254, which rounds to 0 and
    // is raised to 1.
    info.resolution_ppi = static_cast<std::uint32_t>(std::clamp(ppi, 1.0, static_cast<double>(kMaxPpi)));
  }
  return info;
}

}  // namespace tavelu::engine
