// The painting library's geometry table: quarter turns and flips of rasters
// and A8 planes at integer offsets, on views cut from one arena
// (painting_kernels.h).
#include "painting_kernels.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavelu;
  const fuzz::PaintingTables& t = fuzz::painting_tables();
  fuzz::Input in(data, size);
  fuzz::Arena arena(in);
  std::uint64_t n = 0;
  const GeometryOptions options{in.below(6), fuzz::small_offset(in), fuzz::small_offset(in)};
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
  return 0;
}
