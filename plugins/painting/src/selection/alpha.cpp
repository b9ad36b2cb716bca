// Selection from the alpha of up to 16 rasters.
#include <algorithm>

#include "entries.h"
#include "detail/pixel_rules.h"
#include "detail/kernel_args.h"

namespace tavelu::painting {

using namespace detail;

// Takes the highest alpha of the sources at each pixel, not their sum, and combines it with
// current by mode. Two sources with alphas 100 and 180 give 180.
uint32_t select_alpha(const RasterView* sources, uint64_t count, uint32_t mode, const MaskView* current,
                      uint8_t* out, uint64_t out_len) {
  if (count < 1 || count > 16 || sources == nullptr || current == nullptr || out == nullptr) return 1;
  if (!aligned(sources, 8) || !aligned(current, 8)) return 1;
  if (out_len < 1 || out_len > TAVELU_MAX_PIXELS || mode > TAVELU_SELECTION_INTERSECT) return 1;
  const Range records = support::element_range(sources, count, sizeof(RasterView));
  const Range written = bytes_at(out, out_len);
  if (!apart(written, records) || !apart(written, record(current))) return 1;
  // The first source sets the size that the other sources, the current selection and out_len must
  // match.
  const uint32_t width = sources[0].width, height = sources[0].height;
  for (uint64_t i = 0; i < count; ++i) {
    const RasterView& s = sources[i];
    if (!valid_canvas_raster(s) || s.width != width || s.height != height) return 1;
    if (!apart(written, pixel_range(s))) return 1;
  }
  if (!optional_mask_of(*current, width, height) || !apart(written, mask_range(*current))) return 1;
  // Compared in 64 bits and before any write, so out holds exactly one byte per pixel with no row
  // padding.
  if (out_len != uint64_t{width} * height) return 1;

  for (uint32_t r = 0; r < height; ++r) {
    uint8_t* o = out + uint64_t{r} * width;
    // The output row doubles as the accumulator: it must start at 0, collect every source, and
    // only then be combined in place.
    std::fill(o, o + width, uint8_t{0});
    for (uint64_t i = 0; i < count; ++i) {
      const uint32_t* p = pixels(sources[i]) + uint64_t{r} * sources[i].stride;
      for (uint32_t j = 0; j < width; ++j) o[j] = std::max(o[j], static_cast<uint8_t>(alpha_of(p[j])));
    }
    const uint8_t* c = current->data == nullptr ? nullptr : current->data + uint64_t{r} * current->stride;
    for (uint32_t j = 0; j < width; ++j) o[j] = combine_selection(mode, o[j], c ? c[j] : 0);
  }
  return 0;
}

}  // namespace tavelu::painting
