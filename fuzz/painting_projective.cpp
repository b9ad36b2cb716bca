// The painting library's projective table: whole-raster and selected-pixel
// rendering and A8 sampling through a 3 x 3 matrix, on views cut from one
// arena (painting_kernels.h).
#include "painting_kernels.h"
#include "painting_transforms.h"

namespace tavelu::fuzz {

void painting_case(Input& in, Arena& arena, const PaintingTables& tables) {
  const ProjectiveTableV1& t = *tables.projective;
  const std::uint32_t entry = in.below(2);
  const std::uint32_t mode = in.below(4), sampling = in.below(3);
  double m[6];
  affine_coefficients(in, m);
  // The last row 0, 0, 1 keeps the divisor at 1, so half of the cases are plain affine maps.
  ProjectiveTransform projective{mode, sampling, {m[0], m[1], m[2], m[3], m[4], m[5], 0, 0, 1}};
  if (in.below(2) == 0) {
    // Signed bytes over 512 give -0.25 to about 0.248. With m[6] at -0.125, m[7] at 0 and m[8] at
    // 1, the divisor reaches zero at x = 8.
    projective.m[6] = in.take<std::int8_t>() / 512.0;
    projective.m[7] = in.take<std::int8_t>() / 512.0;
    // Usually 0.5 to about 1.496; one time in eight any double, which includes infinities and NaN.
    projective.m[8] = in.below(8) == 0 ? in.take<double>() : 1.0 + in.take<std::int8_t>() / 256.0;
  }
  if (entry == 0) {
    const RasterView source = arena.raster(in, 4);
    const MaskView selection = arena.mask(in);
    RasterView destination = arena.raster(in, 4);
    arena.run([&] { return t.projective_render(&projective, &source, &selection, &destination); }, destination.data,
              destination.len * 4);
  } else {
    std::uint64_t n = 0;
    const MaskView source = arena.mask(in);
    // The output has the source's width and height, and n is passed on as its length in bytes.
    std::uint8_t* out = arena.out(in, n, source.width, source.height);
    arena.run([&] { return t.projective_sample_a8(&projective, &source, out, n); }, out, n);
  }
}

}  // namespace tavelu::fuzz
