// The painting library's trim table: the content box of a raster by
// transparency or by a corner's colour, on views cut from one arena
// (painting_kernels.h). A failure leaves the rectangle as it was.
#include "painting_kernels.h"

namespace tavelu::fuzz {

void painting_case(Input& in, Arena& arena, const PaintingTables& tables) {
  const TrimTableV1& t = *tables.trim;
  const TrimOptions options{in.below(4), in.below(8) == 0 ? in.take<std::uint32_t>() : in.below(256), in.below(17)};
  const RasterView source = arena.raster(in, 4);
  TrimRect rect{1, 2, 3, 4};
  const TrimRect before = rect;
  arena.snapshot();
  const std::uint32_t status = t.trim_bounds(&options, &source, &rect);
  arena.verify(status, nullptr, 0);
  unchanged_on_failure(status, before, rect);
}

}  // namespace tavelu::fuzz
