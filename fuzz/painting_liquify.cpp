// The painting library's liquify table: a field of a small size, up to
// eight pushes of one to four samples (any bits now and then), a reset, and
// rendering into windows cut from one arena (painting_kernels.h).
#include "painting_kernels.h"

namespace tavelu::fuzz {

void painting_case(Input& in, Arena& arena, const PaintingTables& tables) {
  const LiquifyTableV1& t = *tables.liquify;
  LiquifyFieldParams params = in.take<LiquifyFieldParams>();
  // Seven times in eight the fields are replaced by small values, with sides from 1 to 96;
  // otherwise the raw bits go through.
  if (in.below(8) != 0) {
    params = LiquifyFieldParams{{1, 32}, 1 + in.below(96), 1 + in.below(96), 1 + in.below(64), 0, 1u << 20};
  }
  // The cap also covers raw parameters: a width of 70000 becomes 256, while 0 stays 0 and reaches
  // create_field.
  params.width = std::min<std::uint32_t>(params.width, 256);  // keeps a field small
  params.height = std::min<std::uint32_t>(params.height, 256);
  LiquifyField* field = t.create_field(&params);
  // A refused field ends the case, with nothing to destroy.
  if (field == nullptr) return;
  for (std::uint32_t round = in.below(9); round > 0; --round) {
    const std::uint32_t step = in.below(4);
    if (step == 0) {
      LiquifyPushSample samples[4];
      const std::uint64_t count = in.below(6);
      for (LiquifyPushSample& s : samples) {
        s = in.take<LiquifyPushSample>();
        if (in.below(4) != 0) {
          // Signed bytes become eighths, so -20 gives -2.5 and the range is -16 to 15.875. The
          // fifth value adds 0 to 63 to params.cell, and the last is 0 to 1 in quarter steps.
          s = LiquifyPushSample{in.take<std::uint8_t>() * 1.0f, in.take<std::uint8_t>() * 1.0f,
                                in.take<std::int8_t>() / 8.0f, in.take<std::int8_t>() / 8.0f,
                                static_cast<float>(params.cell + in.below(64)), static_cast<float>(in.below(5)) / 4.0f};
        }
      }
      LiquifyPushResult result{};
      const std::uint32_t status = t.push(field, samples, count, &result);
      // The result is read only after a successful push.
      if (status == TAVELU_OK) check(result.count <= 4, "at most four rectangles");
    } else if (step == 1) {
      // A reset can fall between any two rounds, so later pushes and renders also run on a field
      // that was just cleared.
      check(t.reset_field(field) == TAVELU_OK, "a live field resets");
    } else if (step == 2) {
      const RasterView source = arena.raster(in, 4);
      RasterView target = arena.raster(in, 4);
      // The option is drawn inside the callback, after both views have been cut from the same
      // input.
      arena.run([&] { return t.apply_rgba8(field, in.below(3), &source, &target); }, target.data, target.len * 4);
    } else {
      // A uniform source has no bytes, and its value runs to 299, so some values do not fit a
      // byte.
      LiquifyA8Source source{nullptr, 0, 0, in.below(300)};
      if (in.below(2) == 0) {
        const MaskView plane = arena.mask(in);
        source = LiquifyA8Source{plane.data, plane.len, plane.stride, in.below(8) == 0 ? 1u : 0u};
      }
      RasterView target = arena.raster(in, 1);
      arena.run([&] { return t.apply_a8(field, in.below(3), &source, &target); }, target.data, target.len);
    }
  }
  // Every path out of the loop comes through here, so a created field is destroyed once.
  t.destroy_field(field);
}

}  // namespace tavelu::fuzz
