// The painting library's geometry table: quarter turns and flips of rasters
// and A8 planes at integer offsets, on views cut from one arena
// (painting_kernels.h).
#include "painting_kernels.h"

namespace tavelu::fuzz {

void painting_case(Input& in, Arena& arena, const PaintingTables& t) {
  std::uint64_t n = 0;
  const GeometryOptions options{in.below(6), small_offset(in), small_offset(in)};
  if (in.below(2) == 0) {
    const RasterView source = arena.raster(in, 4);
    RasterView destination = arena.raster(in, 4);
    arena.run([&] { return t.geometry->geometry_apply(&options, &source, &destination); }, destination.data,
              destination.len * 4);
  } else {
    const MaskView source = arena.mask(in);
    const std::uint32_t w = 1 + in.below(64), h = 1 + in.below(64);
    std::uint8_t* out = arena.out(in, n, w, h);
    arena.run([&] { return t.geometry->geometry_apply_a8(&options, &source, out, n, w, h); }, out, n);
  }
}

}  // namespace tavelu::fuzz
