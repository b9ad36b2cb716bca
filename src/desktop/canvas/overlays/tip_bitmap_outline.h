#pragma once
// The outline of a 64 × 64 tip bitmap: the contours of its thresholded
// coverage, clockwise around filled regions, in tip units (−1..1) after the
// roundness and the angle. Bounded to 20 contours and 320 points; a bitmap
// too detailed for that is traced on a coarser grid (32, 16, 8, 4).

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "desktop/panels/brush/tip_outline.h"

namespace tavelu::desktop {

inline constexpr std::size_t tip_contour_limit = 20;
inline constexpr std::size_t tip_point_limit = 320;

using TipContours = std::vector<std::vector<TipPoint>>;

struct TipTrace {
  TipContours contours;
  // The grid side the contours were traced on.
  std::uint32_t grid = 64;
};

// None when nothing is set, or when even the 4 × 4 grid overflows.
std::optional<TipTrace> trace_tip_bitmap_outline(const std::array<std::uint8_t, 4096>& bitmap, bool square,
                                                 float roundness, float angle_degrees);

// The traced outline kept between frames: traced again only when the
// bitmap, the roundness, the angle or the shape changes.
struct TipOutlineCache {
  std::array<std::uint8_t, 4096> bitmap{};
  float roundness = 1.0f;
  float angle = 0.0f;
  bool square = false;
  bool filled = false;
  std::optional<TipTrace> outline;
  // How many times it traced (the cache's own check).
  std::uint64_t traces = 0;
};

const std::optional<TipTrace>& cached_tip_bitmap_outline(TipOutlineCache& cache,
                                                         const std::array<std::uint8_t, 4096>& bitmap, bool square,
                                                         float roundness, float angle_degrees);

}  // namespace tavelu::desktop
