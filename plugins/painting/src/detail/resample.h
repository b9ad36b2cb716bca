// The resampler shared by the raster, A8 and A8-sampler entries: exact
// integer tap tables per axis and one separable pass, one destination row at
// a time.
#pragma once

#include <cstdint>
#include <vector>

#include "detail/geometry.h"

namespace tavelu::painting::detail {

// Taps of every destination index along one axis: [start[i], start[i + 1])
// into index and weight. Every destination index's weights sum to total.
struct AxisTaps {
  std::vector<uint32_t> start, index, weight;
  uint64_t total = 0;
};

AxisTaps bilinear_axis(uint32_t s, uint32_t d);
// Area taps: box weights when shrinking, the linear taps otherwise.
AxisTaps area_axis(uint32_t s, uint32_t d);

// The separable pass of an RGBA plane over its column and row taps, built
// for the baseline and for AVX2; both are exact integer sums and give the
// same bits, which the tests check.
struct ResampleKernels {
  void (*separable_rgba)(const AxisTaps& x, const AxisTaps& y, const PlaneRef<const uint32_t>& src,
                         const PlaneRef<uint32_t>& dst);
};

// The kernels for this processor (AVX2 when present).
const ResampleKernels& resample_kernels();

namespace baseline {
const ResampleKernels& resample_kernels();
}
namespace avx2 {
const ResampleKernels& resample_kernels();
}

// method 0 nearest, 1 bilinear, 2 area; checked by the caller.
void resample_plane_rgba(uint32_t method, const PlaneRef<const uint32_t>& src, const PlaneRef<uint32_t>& dst);
void resample_plane_a8(uint32_t method, const PlaneRef<const uint8_t>& src, const PlaneRef<uint8_t>& dst);

}  // namespace tavelu::painting::detail
