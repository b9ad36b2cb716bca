// Moves of whole rasters, of selected pixels and of A8 planes by an integer
// offset.
#include <algorithm>

#include "detail/geometry.h"
#include "entries.h"
#include "detail/pixel_rules.h"
#include "detail/kernel_args.h"

namespace tavelu::painting {

using namespace detail;

// Writes the moved image to a separate destination of the same size. Arguments are checked in full
// first, so a return of 1 leaves the destination unwritten.
uint32_t move_pixels(const MoveOptions* options, const RasterView* source, const MaskView* selection,
                     RasterView* destination) {
  if (options == nullptr || source == nullptr || selection == nullptr || destination == nullptr) return 1;
  if (options->mode > TAVELU_MOVE_SELECTED || !offset_ok(options->dx, options->dy)) return 1;
  if (!valid_canvas_raster(*source) || !valid_canvas_raster(*destination)) return 1;
  if (source->width != destination->width || source->height != destination->height) return 1;
  const Range written = pixel_range(*destination);
  if (!apart(written, pixel_range(*source)) || !apart(written, record(options)) ||
      !apart(written, record(source)) || !apart(written, record(selection)) ||
      !apart(written, record(destination)))
    return 1;
  // A whole move refuses a selection, while a selected move needs one of exactly the source's
  // size, because the loop below indexes it with source coordinates.
  if (options->mode == TAVELU_MOVE_WHOLE) {
    if (!empty_mask(*selection)) return 1;
  } else if (!valid_mask(*selection) || selection->width != source->width || selection->height != source->height ||
             !apart(written, mask_range(*selection))) {
    return 1;
  }
  const PlaneRef<const uint32_t> src{pixels(*source), source->width, source->height, source->stride};
  const PlaneRef<uint32_t> dst{pixels(*destination), destination->width, destination->height, destination->stride};
  const int64_t dx = options->dx, dy = options->dy;
  // Without an offset both modes are a plain copy, so partly selected pixels do not go through the
  // rounding of being lifted and blended back.
  if (dx == 0 && dy == 0) {
    place_plane(src, 0, 0, dst);
    return 0;
  }
  if (options->mode == TAVELU_MOVE_WHOLE) {
    shift_plane(src, dx, dy, dst, 0u);
    return 0;
  }
  const uint32_t w = source->width, h = source->height;
  for (uint32_t i = 0; i < h; ++i) {
    const uint32_t* s = src.data + uint64_t{i} * src.stride;
    const uint8_t* m = selection->data + uint64_t{i} * selection->stride;
    uint32_t* d = dst.data + uint64_t{i} * dst.stride;
    // Works backwards from the destination: with dx = 3, column 5 takes its pixel from column 2,
    // while column 1 would need column -2 and receives nothing.
    const int64_t from_y = int64_t{i} - dy;
    for (uint32_t j = 0; j < w; ++j) {
      // The pixel first loses its own selected part; whatever lands here is then blended on top.
      // Both steps read the source, so the order in which pixels are visited does not matter.
      uint32_t result = remove_selected(s[j], m[j]);
      const int64_t from_x = int64_t{j} - dx;
      if (from_x >= 0 && from_y >= 0 && from_x < w && from_y < h) {
        const uint64_t at = static_cast<uint64_t>(from_y);
        const uint32_t c = selection->data[at * selection->stride + static_cast<uint64_t>(from_x)];
        if (c != 0) {
          const uint32_t lifted = lift_selected(src.data[at * src.stride + static_cast<uint64_t>(from_x)], c);
          if (lifted != 0) result = over(lifted, alpha_of(lifted), result);
        }
      }
      d[j] = result;
    }
  }
  return 0;
}

// Accepts the selected and A8 modes but not a whole move. The output is dense, its stride equal to
// the width, and out_len must match exactly. Samples with no source inside the plane are given the
// fill value 0.
uint32_t move_a8(const MoveOptions* options, const MaskView* source, uint8_t* out, uint64_t out_len) {
  if (options == nullptr || source == nullptr) return 1;
  if ((options->mode != TAVELU_MOVE_SELECTED && options->mode != TAVELU_MOVE_A8) ||
      !offset_ok(options->dx, options->dy))
    return 1;
  if (!valid_mask(*source) || !valid_dense_out(out, out_len, source->width, source->height)) return 1;
  const Range written = bytes_at(out, out_len);
  if (!apart(written, mask_range(*source)) || !apart(written, record(options)) ||
      !apart(written, record(source)))
    return 1;
  const PlaneRef<uint8_t> dst{out, source->width, source->height, source->width};
  shift_plane(PlaneRef<const uint8_t>{source->data, source->width, source->height, source->stride}, options->dx,
              options->dy, dst, uint8_t{0});
  return 0;
}

}  // namespace tavelu::painting
