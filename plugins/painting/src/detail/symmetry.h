// Mirror images of one dab across the symmetry axes, without duplicates.
#pragma once

#include <cstdint>

#include "detail/footprint.h"

namespace tavelu::painting::detail {

struct DabInstance {
  TipGeometry geometry;
  double x = 0.0;
  double y = 0.0;
  uint32_t mirror = 0;  // bit 0 across the vertical axis, bit 1 across the horizontal
};

// Fills up to four instances, the unmirrored dab first; returns the count.
uint32_t symmetry_instances(uint32_t mode, double axis_x, double axis_y, double x, double y,
                            const TipGeometry& geometry, DabInstance (&out)[4]);

}  // namespace tavelu::painting::detail
