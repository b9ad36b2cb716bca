// The painting library's A8 affine table: sampling planes with bytes or
// uniform ones through a matrix, and their content bounds, into byte views
// cut from one arena (painting_kernels.h).
#include "painting_a8_source.h"
#include "painting_transforms.h"

namespace tavelu::fuzz {

void painting_case(Input& in, Arena& arena, const PaintingTables& t) {
  const std::uint32_t entry = in.below(2);
  std::uint32_t width = 0, height = 0;
  const A8Source source = a8_source(in, arena, width, height);
  RasterView destination = arena.raster(in, 1);
  switch (entry) {
    case 0: {
      double m[6];
      affine_coefficients(in, m);
      const A8AffineSampling sampling{in.below(3), in.below(8) == 0 ? in.take<std::uint32_t>() : in.below(256),
                                      m[0], m[1], m[2], m[3], m[4], m[5]};
      arena.run([&] { return t.a8_affine->a8_affine_sample(&sampling, &source, width, height, &destination); },
                destination.data, destination.len);
      break;
    }
    default: {
      TrimRect rect{1, 2, 3, 4};
      const TrimRect before = rect;
      const std::uint32_t background = in.below(8) == 0 ? in.take<std::uint32_t>() : in.below(256);
      const std::uint32_t status = t.a8_affine->a8_content_bounds(&source, width, height, background, &rect);
      unchanged_on_failure(status, before, rect);
    }
  }
}

}  // namespace tavelu::fuzz
