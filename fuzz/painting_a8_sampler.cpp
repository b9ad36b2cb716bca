// The painting library's A8 sampler table: reframe, quarter turns and flips
// and resampling of planes with bytes or uniform ones, into byte views cut
// from one arena (painting_kernels.h).
#include "painting_a8_source.h"

namespace tavelu::fuzz {

void painting_case(Input& in, Arena& arena, const PaintingTables& t) {
  const std::uint32_t entry = in.below(3);
  std::uint32_t width = 0, height = 0;
  const A8Source source = a8_source(in, arena, width, height);
  RasterView destination = arena.raster(in, 1);
  switch (entry) {
    case 0: {
      ReframeOptions options = in.take<ReframeOptions>();
      if (in.below(4) != 0) {
        options = ReframeOptions{in.take<std::int8_t>(), in.take<std::int8_t>(), in.below(256), 0};
      }
      arena.run([&] { return t.a8_sampler->a8_reframe(&options, &source, width, height, &destination); },
                destination.data, destination.len);
      break;
    }
    case 1: {
      A8GeometryOptions options = in.take<A8GeometryOptions>();
      if (in.below(4) != 0) {
        options = A8GeometryOptions{in.below(6), in.take<std::int8_t>(), in.take<std::int8_t>(), in.below(256)};
      }
      arena.run([&] { return t.a8_sampler->a8_geometry(&options, &source, width, height, &destination); },
                destination.data, destination.len);
      break;
    }
    default: {
      const ResampleMethod method = in.below(4);
      arena.run([&] { return t.a8_sampler->a8_resample(&method, &source, width, height, &destination); },
                destination.data, destination.len);
    }
  }
}

}  // namespace tavelu::fuzz
