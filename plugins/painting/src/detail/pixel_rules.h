// Pixel-word rules of the kernel tables beside the dab kernels' ones:
// channels, the selection combination modes, lifting and removing the
// selected part of a pixel, exact quotients.
#pragma once

#include <algorithm>
#include <cstdint>

#include "detail/pixel.h"

namespace tavelu::painting::detail {

inline uint32_t channel_of(uint32_t p, int shift) { return (p >> shift) & 0xFFu; }
inline uint32_t with_alpha(uint32_t p, uint32_t alpha) { return (p & 0xFFFFFFu) | (alpha << 24); }

// New value n against the current selection value c.
inline uint8_t combine_selection(uint32_t mode, uint32_t n, uint32_t c) {
  switch (mode) {
    case 0: return static_cast<uint8_t>(n);
    case 1: return static_cast<uint8_t>(std::max(n, c));
    case 2: return static_cast<uint8_t>(c > n ? c - n : 0);
    default: return static_cast<uint8_t>(std::min(n, c));
  }
}

// floor(n / d) for n < 2^53, d < 2^40 and a quotient below 2^12: the f64
// quotient is off by less than 2^-41 while a non-integer one lies at least
// 1 / d from the next integer, so the floor is exact without a 64-bit divide.
inline uint32_t exact_quotient(uint64_t n, uint64_t d) {
  return static_cast<uint32_t>(static_cast<double>(n) / static_cast<double>(d));
}

// The pixel p with its selected part s removed; less than half a level
// left clears it.
inline uint32_t remove_selected(uint32_t p, uint32_t s) {
  if (s == 0) return p;
  const uint32_t k = (255 - s) * alpha_of(p);
  return k < 128 ? 0 : with_alpha(p, div255(k));
}

// The part of p that a selection value c lifts, or 0 below half a level.
inline uint32_t lift_selected(uint32_t p, uint32_t c) {
  const uint32_t e = alpha_of(p) * c;
  return e < 128 ? 0 : with_alpha(p, div255(e));
}

// floor(n / d) for a divisor shared by several numerators below 2^53 whose
// quotients stay below 2^20: one f64 reciprocal, then a step of at most one
// to the exact quotient.
class ExactDivider {
 public:
  explicit ExactDivider(uint64_t d) : d_(d), inverse_(1.0 / static_cast<double>(d)) {}
  uint32_t operator()(uint64_t n) const {
    auto q = static_cast<uint64_t>(static_cast<double>(n) * inverse_);
    if (q * d_ > n) --q;
    else if ((q + 1) * d_ <= n) ++q;
    return static_cast<uint32_t>(q);
  }

 private:
  uint64_t d_;
  double inverse_;
};

}  // namespace tavelu::painting::detail
