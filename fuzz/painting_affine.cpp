// The painting library's affine table: whole-raster and selected-pixel
// rendering, A8 sampling and bounds, on views cut from one arena
// (painting_kernels.h).
#include "painting_kernels.h"
#include "painting_transforms.h"

namespace tavelu::fuzz {

void painting_case(Input& in, Arena& arena, const PaintingTables& t) {
  const std::uint32_t entry = in.below(3);
  const std::uint32_t mode = in.below(4), sampling = in.below(3);
  double m[6];
  affine_coefficients(in, m);
  // The coefficients are drawn for every entry, even for the bounds case that does not use them.
  // Moving a draw changes what a saved input means.
  const AffineTransform affine{mode, sampling, m[0], m[1], m[2], m[3], m[4], m[5]};
  std::uint64_t n = 0;
  if (entry == 0) {
    const RasterView source = arena.raster(in, 4);
    const MaskView selection = arena.mask(in);
    RasterView destination = arena.raster(in, 4);
    arena.run(
        [&] { return t.affine->affine_render(&affine, &source, &selection, &destination); },
        destination.data, destination.len * 4);
  } else if (entry == 1) {
    const MaskView source = arena.mask(in);
    // The output takes the source's width and height, and n is its length in bytes. Raster lengths
    // count four-byte pixels, which is why the other branch multiplies by 4.
    std::uint8_t* out = arena.out(in, n, source.width, source.height);
    arena.run(
        [&] { return t.affine->affine_sample_a8(&affine, &source, out, n); },
        out, n);
  } else {
    const RasterView source = arena.raster(in, 4);
    // Four different starting values make even a partial write visible when a failed call is
    // compared with the copy.
    TrimRect rect{1, 2, 3, 4};
    const TrimRect before = rect;
    const std::uint32_t status = t.affine->affine_bounds(&source, &rect);
    unchanged_on_failure(status, before, rect);
  }
}

}  // namespace tavelu::fuzz
