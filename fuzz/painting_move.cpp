// The painting library's move table: whole rasters, selected pixels and A8
// planes moved by integer offsets, on views cut from one arena
// (painting_kernels.h).
#include "painting_kernels.h"

namespace tavelu::fuzz {

void painting_case(Input& in, Arena& arena, const PaintingTables& t) {
  std::uint64_t n = 0;
  const MoveOptions options{in.below(4), small_offset(in), small_offset(in)};
  if (in.below(2) == 0) {
    const RasterView source = arena.raster(in, 4);
    const MaskView selection = arena.mask(in);
    RasterView destination = arena.raster(in, 4);
    arena.run([&] { return t.move->move_pixels(&options, &source, &selection, &destination); }, destination.data,
              destination.len * 4);
  } else {
    const MaskView source = arena.mask(in);
    std::uint8_t* out = arena.out(in, n, source.width, source.height);
    arena.run([&] { return t.move->move_a8(&options, &source, out, n); }, out, n);
  }
}

}  // namespace tavelu::fuzz
