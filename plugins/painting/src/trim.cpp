// Trim bounds: the box of the content, moving only the chosen sides.
#include <algorithm>

#include "entries.h"
#include "detail/pixel_rules.h"
#include "detail/content_box.h"
#include "detail/kernel_args.h"

namespace tavelu::painting {

using namespace detail;

// Returns 1 and leaves out unwritten when an argument is refused, and 0 otherwise, even if no
// content is found.
uint32_t trim_bounds(const TrimOptions* options, const RasterView* source, TrimRect* out) {
  if (options == nullptr || source == nullptr || out == nullptr || !aligned(out, 4)) return 1;
  if (options->kind > TAVELU_TRIM_BOTTOM_RIGHT || options->threshold > 255 || options->sides < 1 ||
      options->sides > 15)
    return 1;
  if (!valid_canvas_raster(*source) || !bytes_at(out, sizeof(TrimRect)) ||
      !apart(pixel_range(*source), record(out)) || !apart(record(out), record(options)) ||
      !apart(record(out), record(source)))
    return 1;
  const uint32_t w = source->width, h = source->height, threshold = options->threshold;
  const uint32_t* px = pixels(*source);
  uint32_t reference = 0;
  if (options->kind == TAVELU_TRIM_TOP_LEFT) reference = px[0];
  // The row is widened to 64 bits before the multiplication, so a large row times stride can't
  // wrap.
  if (options->kind == TAVELU_TRIM_BOTTOM_RIGHT) reference = px[uint64_t{h - 1} * source->stride + w - 1];
  auto content = [&](uint32_t p) {
    if (options->kind == TAVELU_TRIM_TRANSPARENT) return alpha_of(p) > threshold;
    // Two fully transparent pixels match whatever colour bytes they hold.
    if (alpha_of(p) == 0 && alpha_of(reference) == 0) return false;
    // The largest channel difference decides: threshold 0 makes any difference content, 255 none.
    uint32_t most = 0;
    for (int shift = 0; shift <= 24; shift += 8) {
      const uint32_t a = channel_of(p, shift), b = channel_of(reference, shift);
      most = std::max(most, a > b ? a - b : b - a);
    }
    return most > threshold;
  };
  detail::ContentBox box(w, h);
  for (uint32_t y = 0; y < h; ++y) detail::grow_content_box(box, px + uint64_t{y} * source->stride, w, y, content);
  if (box.empty(h)) {
    *out = TrimRect{0, 0, 0, 0};
    return 0;
  }
  const uint32_t top = box.top, left = box.left, bottom = box.bottom, right = box.right;
  const uint32_t sides = options->sides;
  // Side bits are 1 top, 2 right, 4 bottom and 8 left; an unchosen side stays at the canvas edge.
  // With w = 10, left = 2 and right = 6, sides = 8 gives x = 2 and width 10 - 2 = 8, while sides =
  // 10 gives width 7 - 2 = 5.
  const uint32_t x = (sides & 8) ? left : 0, y = (sides & 1) ? top : 0;
  *out = TrimRect{x, y, ((sides & 2) ? right + 1 : w) - x, ((sides & 4) ? bottom + 1 : h) - y};
  return 0;
}

}  // namespace tavelu::painting
