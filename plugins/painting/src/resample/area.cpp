// Area taps: destination index i covers source [s i, s (i + 1)) in units of
// 1 / d pixel; each source pixel weighs the length it shares with it.
#include "detail/resample.h"

namespace tavelu::painting::detail {

AxisTaps area_axis(uint32_t s, uint32_t d) {
  if (d >= s) return bilinear_axis(s, d);
  AxisTaps taps;
  taps.total = s;
  taps.start.reserve(uint64_t{d} + 1);
  for (uint64_t i = 0; i < d; ++i) {
    taps.start.push_back(static_cast<uint32_t>(taps.index.size()));
    const uint64_t begin = s * i, end = s * (i + 1);
    const uint64_t a = begin / d, b = (end - 1) / d;
    for (uint64_t k = a; k <= b; ++k) {
      uint64_t w = d;
      if (k == a) w = std::min(d * (a + 1), end) - begin;
      else if (k == b) w = end - d * b;
      taps.index.push_back(static_cast<uint32_t>(k));
      taps.weight.push_back(static_cast<uint32_t>(w));
    }
  }
  taps.start.push_back(static_cast<uint32_t>(taps.index.size()));
  return taps;
}

}  // namespace tavelu::painting::detail
