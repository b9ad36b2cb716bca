// The painting library's selection table: masked mix, shapes, colour
// selection, edges, transfer and alpha selection on views cut from one
// arena (painting_kernels.h).
#include "painting_kernels.h"

namespace tavelu::fuzz {

// Picks one of six table entries from the input, builds its arguments as views and option records,
// and makes the call through arena.run, which is also given the output's address and its length in
// bytes. Input is consumed in statement order, so moving a read changes what the bytes after it
// mean.
void painting_case(Input& in, Arena& arena, const PaintingTables& tables) {
  const SelectionTableV1& t = *tables.selection;
  std::uint64_t n = 0;
  switch (in.below(6)) {
    case 0: {
      const MaskView mask = arena.mask(in);
      const RasterView base = arena.raster(in, 4);
      RasterView out = arena.raster(in, 4);
      // The raster's len counts 4-byte elements, while run is told bytes, hence the factor of 4.
      arena.run([&] { return t.mix_masked(&mask, &base, &out); }, out.data, out.len * 4);
      break;
    }
    case 1: {
      SelectionShape shape = in.take<SelectionShape>();
      shape.kind %= 6;
      auto* points = reinterpret_cast<const float*>(arena.address(in, 4));
      // The pointer bits taken with the record are replaced by an arena address, and the count is
      // capped by the room there at 8 bytes a point, two floats. One time in four the wanted count
      // is any 32-bit value, otherwise 0..39.
      shape.point_count = std::min<std::uint64_t>(in.below(4) == 0 ? in.take<std::uint32_t>() : in.below(40),
                                                  arena.room(points, 8, UINT32_MAX));
      // A null pointer keeps the count computed above, so the entry can see null with a count
      // other than zero.
      shape.points = in.below(8) == 0 ? nullptr : points;
      const MaskView current = arena.mask(in);
      const std::uint32_t w = in.below(8) == 0 ? in.take<std::uint32_t>() : 1 + in.below(48);
      const std::uint32_t h = in.below(8) == 0 ? in.take<std::uint32_t>() : 1 + in.below(48);
      std::uint8_t* out = arena.out(in, n, w, h);
      arena.run([&] { return t.selection_shape(&shape, &current, out, n, w, h); }, out, n);
      break;
    }
    case 2: {
      ColorSelectionOptions options = in.take<ColorSelectionOptions>();
      options.kind %= 4;
      options.x %= 64;
      options.y %= 64;
      const RasterView source = arena.raster(in, 4);
      const MaskView current = arena.mask(in);
      // The output is sized from the source; the current mask is drawn independently and may have
      // other sides.
      std::uint8_t* out = arena.out(in, n, source.width, source.height);
      arena.run([&] { return t.select_color(&options, &source, &current, out, n); }, out, n);
      break;
    }
    case 3: {
      EdgeOptions options = in.take<EdgeOptions>();
      // Three times in four the radius is folded to a small one, so 85 becomes 1 + 85 % 40 = 6;
      // otherwise it keeps its raw bits.
      if (in.below(4) != 0) options.radius = 1 + options.radius % 40;
      options.kind %= 5;
      const MaskView mask = arena.mask(in);
      std::uint8_t* out = arena.out(in, n, mask.width, mask.height);
      arena.run([&] { return t.selection_edges(&options, &mask, out, n); }, out, n);
      break;
    }
    case 4: {
      TransferOptions options = in.take<TransferOptions>();
      if (in.below(4) != 0) {
        options.x %= 64;
        options.y %= 64;
      }
      const RasterView source = arena.raster(in, 4);
      const MaskView selection = arena.mask(in);
      RasterView destination = arena.raster(in, 4);
      arena.run([&] { return t.transfer_pixels(&options, &source, &selection, &destination); }, destination.data,
                destination.len * 4);
      break;
    }
    default: {
      const RasterView first = arena.raster(in, 4);
      // One to 18 sources start as the same view, and about a quarter are then drawn afresh.
      std::vector<RasterView> sources(1 + in.below(18), first);
      for (RasterView& s : sources)
        if (in.below(4) == 0) s = arena.raster(in, 4);
      const std::uint32_t mode = in.below(6);
      const MaskView current = arena.mask(in);
      // Sized after the loop, since sources[0] may itself have been replaced there.
      std::uint8_t* out = arena.out(in, n, sources[0].width, sources[0].height);
      arena.run([&] { return t.select_alpha(sources.data(), sources.size(), mode, &current, out, n); }, out, n);
    }
  }
}

}  // namespace tavelu::fuzz
