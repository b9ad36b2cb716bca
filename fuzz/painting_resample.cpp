// The painting library's resample table: nearest, bilinear and area
// resampling of rasters and A8 planes between any sizes, on views cut from
// one arena (painting_kernels.h).
#include "painting_kernels.h"

namespace tavelu::fuzz {

void painting_case(Input& in, Arena& arena, const PaintingTables& t) {
  std::uint64_t n = 0;
  const ResampleMethod method = in.below(4);
  if (in.below(2) == 0) {
    const RasterView source = arena.raster(in, 4);
    RasterView destination = arena.raster(in, 4);
    arena.run([&] { return t.resample->resample(&method, &source, &destination); }, destination.data,
              destination.len * 4);
  } else {
    const MaskView source = arena.mask(in);
    const std::uint32_t w = 1 + in.below(64), h = 1 + in.below(64);
    std::uint8_t* out = arena.out(in, n, w, h);
    arena.run([&] { return t.resample->resample_a8(&method, &source, out, n, w, h); }, out, n);
  }
}

}  // namespace tavelu::fuzz
