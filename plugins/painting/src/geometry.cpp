// Quarter turns and flips of rasters and A8 planes.
#include "detail/geometry.h"

#include "entries.h"
#include "detail/kernel_args.h"

namespace tavelu::painting {

using namespace detail;

// Returns 0 when done and 1 when refused. The checks all come before the first write, so a refused
// call leaves the destination pixels untouched.
uint32_t geometry_apply(const GeometryOptions* options, const RasterView* source, RasterView* destination) {
  if (options == nullptr || source == nullptr || destination == nullptr) return 1;
  // Only the upper end of op is tested, so the vertical flip has to stay the highest operation
  // value.
  if (options->op > TAVELU_GEOMETRY_FLIP_VERTICAL || !offset_ok(options->dx, options->dy)) return 1;
  if (!valid_canvas_raster(*source) || !valid_canvas_raster(*destination)) return 1;
  const Range written = pixel_range(*destination);
  // The operation cannot run in place: a turn would read pixels it had already overwritten. The
  // argument records must lie outside the written pixels too.
  if (!apart(written, pixel_range(*source)) || !apart(written, record(options)) ||
      !apart(written, record(source)) || !apart(written, record(destination)))
    return 1;
  apply_geometry<uint32_t>(options->op, options->dx, options->dy,
                           {pixels(*source), source->width, source->height, source->stride},
                           {pixels(*destination), destination->width, destination->height, destination->stride}, 0);
  return 0;
}

// The output is dense, with the stride equal to the width: at width 100, row 2 starts at byte 200.
uint32_t geometry_apply_a8(const GeometryOptions* options, const MaskView* source, uint8_t* out, uint64_t out_len,
                           uint32_t width, uint32_t height) {
  if (options == nullptr || source == nullptr) return 1;
  if (options->op > TAVELU_GEOMETRY_FLIP_VERTICAL || !offset_ok(options->dx, options->dy)) return 1;
  if (!valid_mask(*source)) return 1;
  // The size arrives as bare numbers, so it is bounded here before the buffer length is checked
  // against it.
  if (width < 1 || width > TAVELU_MAX_SIDE || height < 1 || height > TAVELU_MAX_SIDE) return 1;
  if (!valid_dense_out(out, out_len, width, height)) return 1;
  const Range written = bytes_at(out, out_len);
  if (!apart(written, mask_range(*source)) || !apart(written, record(options)) ||
      !apart(written, record(source)))
    return 1;
  apply_geometry<uint8_t>(options->op, options->dx, options->dy,
                          {source->data, source->width, source->height, source->stride}, {out, width, height, width},
                          0);
  return 0;
}

}  // namespace tavelu::painting
