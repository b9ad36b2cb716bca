// Matrices for the transform targets: any bits now and then, mostly a
// rotation, scale and shift of a small plane with a chance of exact
// identities and degenerate ones.
#pragma once

#include <cmath>

#include "input.h"

namespace tavelu::fuzz {

inline void affine_coefficients(Input& in, double (&m)[6]) {
  const std::uint32_t kind = in.below(8);
  if (kind == 0) {
    for (double& v : m) v = in.take<double>();
    return;
  }
  if (kind == 1) {
    const double identity[6] = {1, 0, 0, 0, 1, 0};
    for (int i = 0; i < 6; ++i) m[i] = identity[i];
    return;
  }
  const double angle = in.take<std::uint16_t>() / 65536.0 * 6.283185307179586;
  const double scale = 0.25 + in.take<std::uint8_t>() / 64.0;
  const double c = std::cos(angle) * scale, s = std::sin(angle) * scale;
  m[0] = c;
  m[1] = -s;
  m[2] = in.take<std::int8_t>() / 4.0;
  m[3] = kind == 2 ? 0.0 : s;
  m[4] = kind == 2 ? 0.0 : c;
  m[5] = in.take<std::int8_t>() / 4.0;
}

}  // namespace tavelu::fuzz
