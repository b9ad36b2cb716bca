// Keeping A8 masks and the selection in step with canvas changes: reframe,
// quarter turns and flips, resampling; uniform planes never expand.
#include "detail/a8_source.h"
#include "entries.h"
#include "detail/resample.h"

namespace tavelu::painting {

using namespace detail;

// Three entry points rewrite a byte plane into a caller's byte destination, each returning 1 for
// bad arguments before writing anything and 0 once the destination is filled. The source check
// comes first, then the destination check, which also rejects a null options pointer, so the
// options' fields may be read only after both pass. A source whose data is null stands for one
// repeated value and is written straight from that value; otherwise the bytes go to the shared
// plane routines.
uint32_t a8_reframe(const ReframeOptions* options, const A8Source* source, uint32_t width, uint32_t height,
                    RasterView* destination) {
  if (!valid_a8_source(source, width, height) || !valid_a8_destination(destination, options, 4, source)) return 1;
  if (!offset_ok(options->dx, options->dy) || options->fill > 255 || options->reserved != 0) return 1;
  const PlaneRef<uint8_t> dst = plane_of(*destination);
  // The range check above keeps fill within 0 to 255, so the cast loses nothing.
  const auto fill = static_cast<uint8_t>(options->fill);
  if (source->data == nullptr) {
    // With dx = -2 and width 5 the value lands in columns 0 to 2, and the rest of the row keeps
    // fill.
    place_uniform(static_cast<uint8_t>(source->value), width, height, options->dx, options->dy, fill, dst);
    return 0;
  }
  shift_plane(PlaneRef<const uint8_t>{source->data, width, height, source->stride}, options->dx, options->dy, dst, fill);
  return 0;
}

uint32_t a8_geometry(const A8GeometryOptions* options, const A8Source* source, uint32_t width, uint32_t height,
                     RasterView* destination) {
  if (!valid_a8_source(source, width, height) || !valid_a8_destination(destination, options, 4, source)) return 1;
  if (options->op > TAVELU_GEOMETRY_FLIP_VERTICAL || !offset_ok(options->dx, options->dy) || options->fill > 255)
    return 1;
  const PlaneRef<uint8_t> dst = plane_of(*destination);
  const auto fill = static_cast<uint8_t>(options->fill);
  if (source->data == nullptr) {
    uint32_t nw = 0, nh = 0;
    // The operation can change the plane's sides, so the rectangle to lay down is sized from op
    // rather than from width and height.
    natural_size(options->op, width, height, nw, nh);
    place_uniform(static_cast<uint8_t>(source->value), nw, nh, options->dx, options->dy, fill, dst);
    return 0;
  }
  apply_geometry<uint8_t>(options->op, options->dx, options->dy, {source->data, width, height, source->stride}, dst,
                          fill);
  return 0;
}

uint32_t a8_resample(const ResampleMethod* method, const A8Source* source, uint32_t width, uint32_t height,
                     RasterView* destination) {
  if (!valid_a8_source(source, width, height) || !valid_a8_destination(destination, method, 4, source)) return 1;
  if (*method > TAVELU_RESAMPLE_AREA) return 1;
  const PlaneRef<uint8_t> dst = plane_of(*destination);
  if (source->data == nullptr) {
    // Resampling a constant gives the same constant, so neither the method nor the source size
    // affects the result.
    fill_plane(dst, static_cast<uint8_t>(source->value));
    return 0;
  }
  resample_plane_a8(*method, {source->data, width, height, source->stride}, dst);
  return 0;
}

}  // namespace tavelu::painting
