/*
 * Builds the mirrored copies of a dab by reflecting its position and, where the tip would look
 * different, its angle. Copies that land exactly on an earlier one are dropped, so a dab on an
 * axis is not painted twice.
 */
#include "detail/symmetry.h"

#include <cmath>

namespace tavelu::painting::detail {

namespace {

bool mirror_invariant(const TipGeometry& g) {
  const bool axis_aligned = g.cosine == 0.0f || g.sine == 0.0f;
  if (g.shape == 1) return axis_aligned || (std::fabs(g.cosine) == std::fabs(g.sine) && g.roundness == 1.0f);
  return axis_aligned || g.roundness == 1.0f;
}

bool same_instance(const DabInstance& a, const DabInstance& b) {
  return a.x == b.x && a.y == b.y && a.geometry.shape == b.geometry.shape &&
         a.geometry.roundness == b.geometry.roundness && a.geometry.cosine == b.geometry.cosine &&
         a.geometry.sine == b.geometry.sine;
}

}  // namespace

uint32_t symmetry_instances(uint32_t mode, double axis_x, double axis_y, double x, double y,
                            const TipGeometry& geometry, DabInstance (&out)[4]) {
  out[0] = DabInstance{geometry, x, y, 0};
  if (mode == 0) return 1;
  uint32_t count = 1;
  // Mode 1 yields 1, 0, 1: the zero is skipped and the repeat falls out as a duplicate. Mode 3
  // yields both single mirrors, then the double one.
  const uint32_t candidates[3] = {mode & 1u, mode & 2u, mode};
  for (uint32_t flags : candidates) {
    if (flags == 0) continue;
    DabInstance candidate{geometry, (flags & 1u) ? 2.0 * axis_x - x : x,
                          (flags & 2u) ? 2.0 * axis_y - y : y, flags};
    // One mirror reverses the angle, hence the sine; two make a half turn and keep it.
    if (flags != 3 && !mirror_invariant(geometry)) candidate.geometry.sine = -geometry.sine;
    bool duplicate = false;
    for (uint32_t i = 0; i < count; ++i) duplicate = duplicate || same_instance(out[i], candidate);
    if (!duplicate && count < 4) out[count++] = candidate;
  }
  return count;
}

}  // namespace tavelu::painting::detail
