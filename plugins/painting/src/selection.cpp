// Selection kernels: the masked mix of an edit, shape selections and the
// cut and paste of selected pixels.
#include <algorithm>
#include <cmath>
#include <vector>

#include "entries.h"
#include "detail/geometry.h"
#include "detail/pixel_rules.h"
#include "detail/kernel_args.h"

namespace tavelu::painting {

using namespace detail;

namespace {

// A region view inside a mask-sized canvas.
bool valid_region(const RasterView& v, const MaskView& mask) {
  if (!support::view_valid(v) || !aligned(v.data, 4) || !pixel_range(v)) return false;
  // The sums below are 32-bit: x = 4294967290 with width 10 would wrap to 4 and pass, so a
  // wrapping view is refused first.
  if (v.x > UINT32_MAX - v.width || v.y > UINT32_MAX - v.height) return false;
  return v.x + v.width <= mask.width && v.y + v.height <= mask.height;
}

// Mixes b and o by the mask value m, weighting each colour by its own alpha so that a transparent
// pixel adds no tint. The values 0 and 255 return one input untouched, which keeps its exact bits.
uint32_t mix_pixel(uint32_t m, uint32_t b, uint32_t o) {
  if (m == 0) return b;
  if (m == 255) return o;
  const uint32_t wb = (255 - m) * alpha_of(b);
  const uint32_t wo = m * alpha_of(o);
  const uint32_t s = wb + wo;
  // Neither pixel contributes any alpha, so there is nothing to divide by; b stays as it was.
  if (s == 0) return b;
  uint32_t result = div255(s) << 24;
  for (int shift = 0; shift <= 16; shift += 8) {
    // Rounded weighted mean. For m = 128 and opaque pixels with channels b = 0 and o = 200, wo is
    // 32640 and s is 65025, so c = (32512 + 6528000) / 65025 = 100.
    const uint32_t c = (s / 2 + wo * channel_of(o, shift) + wb * channel_of(b, shift)) / s;
    result |= std::min<uint32_t>(c, 255) << shift;
  }
  return result;
}

// Bounds the magnitude of shape coordinates and sizes; coordinate_ok also turns away NaN and
// infinities, so the row arithmetic stays finite.
constexpr float kShapeLimit = 65536.0f;

bool coordinate_ok(float v) { return std::isfinite(v) && std::fabs(v) <= kShapeLimit; }

// The shape's value at every pixel of one row, before combination.
class ShapeRows {
 public:
  // Only a reference to the shape is kept, so it must outlive this object. An edge adds at most
  // one crossing per row, hence point_count entries suffice and no row has to grow the vector.
  explicit ShapeRows(const SelectionShape& shape) : shape_(shape) {
    if (shape.kind == TAVELU_SHAPE_POLYGON) crossings_.reserve(shape.point_count);
  }

  // Writes 255 or 0 by testing pixel centres, except for the default case, which inverts current.
  // The caller must have validated the shape, since sizes and point counts are used here
  // unchecked.
  void row(uint32_t r, const uint8_t* current, uint8_t* values, uint32_t width) {
    const double py = r + 0.5;
    switch (shape_.kind) {
      case TAVELU_SHAPE_RECTANGLE: {
        const double x = shape_.x, y = shape_.y;
        // Half-open on both axes, so adjoining rectangles never share a pixel: y = 1 with height 2
        // takes the rows with centres 1.5 and 2.5.
        const bool in_row = y <= py && py < y + static_cast<double>(shape_.height);
        for (uint32_t c = 0; c < width; ++c) {
          const double px = c + 0.5;
          values[c] = in_row && x <= px && px < x + static_cast<double>(shape_.width) ? 255 : 0;
        }
        break;
      }
      case TAVELU_SHAPE_ELLIPSE: {
        const double a = static_cast<double>(shape_.width) / 2, b = static_cast<double>(shape_.height) / 2;
        // Offsets are scaled by the half axes to test against the unit circle. The division relies
        // on selection_shape having refused sizes that are not positive.
        const double ty = (py - shape_.y - b) / b;
        for (uint32_t c = 0; c < width; ++c) {
          const double tx = (c + 0.5 - shape_.x - a) / a;
          values[c] = tx * tx + ty * ty <= 1.0 ? 255 : 0;
        }
        break;
      }
      case TAVELU_SHAPE_POLYGON: polygon_row(py, values, width); break;
      case TAVELU_SHAPE_ALL: std::fill(values, values + width, uint8_t{255}); break;
      default:
        // A missing current selection counts as 0 everywhere, so its inverse selects the whole
        // row.
        for (uint32_t c = 0; c < width; ++c) values[c] = static_cast<uint8_t>(255 - (current ? current[c] : 0));
    }
  }

 private:
  // Even-odd scanline: collects where the edges cross the line y = py, sorts those positions, and
  // lets each pixel's parity decide. For the triangle (0,0), (4,0), (0,4) at py = 0.5 the
  // crossings are 0 and 3.5, which selects columns 0 to 2.
  void polygon_row(double py, uint8_t* values, uint32_t width) {
    crossings_.clear();
    const float* p = shape_.points;
    const uint64_t n = shape_.point_count;
    // Starting from the last point makes the first edge the closing one, so the outline need not
    // repeat its first point.
    double x0 = p[2 * (n - 1)], y0 = p[2 * (n - 1) + 1];
    for (uint64_t i = 0; i < n; ++i) {
      const double x1 = p[2 * i], y1 = p[2 * i + 1];
      // The strict comparison on both ends counts a vertex lying on the line consistently for its
      // two edges. A horizontal edge never passes it, so y1 - y0 is not zero in the division.
      if ((py < y0) != (py < y1)) crossings_.push_back((py - y0) * (x1 - x0) / (y1 - y0) + x0);
      x0 = x1;
      y0 = y1;
    }
    // Short lists are sorted by insertion in place; both branches leave the crossings ascending,
    // as the sweep below requires.
    if (crossings_.size() <= 20) {
      for (size_t i = 1; i < crossings_.size(); ++i) {
        const double v = crossings_[i];
        size_t j = i;
        for (; j > 0 && crossings_[j - 1] > v; --j) crossings_[j] = crossings_[j - 1];
        crossings_[j] = v;
      }
    } else {
      std::sort(crossings_.begin(), crossings_.end());
    }
    // Pixel centres and crossings both ascend, so this counter only moves forward and the row
    // takes a single sweep.
    size_t passed = 0;
    for (uint32_t c = 0; c < width; ++c) {
      const double px = c + 0.5;
      while (passed < crossings_.size() && crossings_[passed] <= px) ++passed;
      values[c] = passed % 2 == 1 ? 255 : 0;
    }
  }

  const SelectionShape& shape_;
  std::vector<double> crossings_;
};

}  // namespace

// Here out is both input and result: it holds the edited pixels on entry and their mix with base
// on return. All checks come before the first write, so a return of 1 leaves it unchanged.
uint32_t mix_masked(const MaskView* mask, const RasterView* base, RasterView* out) {
  if (mask == nullptr || base == nullptr || out == nullptr) return 1;
  if (!valid_mask(*mask) || !valid_region(*base, *mask) || !valid_region(*out, *mask)) return 1;
  if (base->width != out->width || base->height != out->height || base->x != out->x || base->y != out->y)
    return 1;
  // The written pixels may overlap neither the inputs nor the view records themselves, because the
  // loop keeps reading both while it writes.
  const Range written = pixel_range(*out);
  if (!apart(written, pixel_range(*base)) || !apart(written, mask_range(*mask)) ||
      !apart(written, record(mask)) || !apart(written, record(base)) ||
      !apart(written, record(out)))
    return 1;
  for (uint32_t i = 0; i < out->height; ++i) {
    // The mask spans the canvas, so it is indexed with the region's offset, whereas base and out
    // start at their own first pixel.
    const uint8_t* m = mask->data + uint64_t{out->y + i} * mask->stride + out->x;
    const uint32_t* b = pixels(*base) + uint64_t{i} * base->stride;
    uint32_t* o = pixels(*out) + uint64_t{i} * out->stride;
    for (uint32_t j = 0; j < out->width; ++j) o[j] = mix_pixel(m[j], b[j], o[j]);
  }
  return 0;
}

uint32_t selection_shape(const SelectionShape* shape, const MaskView* current, uint8_t* out, uint64_t out_len,
                         uint32_t width, uint32_t height) {
  if (width < 1 || width > TAVELU_MAX_SIDE || height < 1 || height > TAVELU_MAX_SIDE) return 1;
  if (shape == nullptr || current == nullptr || !valid_dense_out(out, out_len, width, height)) return 1;
  if (shape->kind > TAVELU_SHAPE_INVERT || shape->mode > TAVELU_SELECTION_INTERSECT) return 1;
  if (!optional_mask_of(*current, width, height)) return 1;
  if (!coordinate_ok(shape->x) || !coordinate_ok(shape->y) || !coordinate_ok(shape->width) ||
      !coordinate_ok(shape->height))
    return 1;
  // Written as a negated test of positive sizes; a zero here would become a zero divisor in the
  // ellipse rows.
  if ((shape->kind == TAVELU_SHAPE_RECTANGLE || shape->kind == TAVELU_SHAPE_ELLIPSE) &&
      !(shape->width > 0.0f && shape->height > 0.0f))
    return 1;
  const Range written = bytes_at(out, out_len);
  if (shape->kind == TAVELU_SHAPE_POLYGON) {
    if (shape->point_count < 3 || shape->point_count > 4096 || shape->points == nullptr) return 1;
    // A point is two 4-byte floats. The limit of 4096 points checked above keeps this product and
    // the coordinate loop small.
    const uint64_t point_bytes = shape->point_count * 8;
    if (!aligned(shape->points, 4) || !apart(written, bytes_at(shape->points, point_bytes))) return 1;
    for (uint64_t i = 0; i < 2 * shape->point_count; ++i)
      if (!coordinate_ok(shape->points[i])) return 1;
  }
  if (!apart(written, record(shape)) || !apart(written, record(current)) ||
      !apart(written, mask_range(*current)))
    return 1;

  ShapeRows rows(*shape);
  std::vector<uint8_t> values(width);
  for (uint32_t r = 0; r < height; ++r) {
    // A null row stands for an absent selection and is read as 0 in the combination below.
    const uint8_t* c = current->data == nullptr ? nullptr : current->data + uint64_t{r} * current->stride;
    rows.row(r, c, values.data(), width);
    uint8_t* o = out + uint64_t{r} * width;
    for (uint32_t j = 0; j < width; ++j) o[j] = combine_selection(shape->mode, values[j], c ? c[j] : 0);
  }
  return 0;
}

// Extract copies a rectangle of source, optionally cut by the selection, to fill destination; the
// other mode places source at (x, y) and clips it. Source and destination may not overlap, even
// within one canvas.
uint32_t transfer_pixels(const TransferOptions* options, const RasterView* source, const MaskView* selection,
                         RasterView* destination) {
  if (options == nullptr || source == nullptr || selection == nullptr || destination == nullptr) return 1;
  if (!valid_canvas_raster(*source) || !valid_canvas_raster(*destination) || !optional_mask(*selection))
    return 1;
  if (options->mode > TAVELU_TRANSFER_PLACE) return 1;
  const Range written = pixel_range(*destination);
  if (!apart(written, pixel_range(*source)) || !apart(written, mask_range(*selection)) ||
      !apart(written, record(options)) || !apart(written, record(source)) ||
      !apart(written, record(selection)) || !apart(written, record(destination)))
    return 1;
  // Offsets are widened to 64 bits so that adding a width or height cannot overflow, and negative
  // positions stay negative.
  const int64_t x = options->x, y = options->y;
  const uint32_t* src = pixels(*source);
  uint32_t* dst = pixels(*destination);
  if (options->mode == TAVELU_TRANSFER_EXTRACT) {
    if (x < 0 || y < 0 || x + destination->width > source->width || y + destination->height > source->height)
      return 1;
    // The selection is indexed in source coordinates, hence it must match the source's size rather
    // than the destination's.
    const bool masked = !empty_mask(*selection);
    if (masked && (selection->width != source->width || selection->height != source->height)) return 1;
    for (uint32_t i = 0; i < destination->height; ++i) {
      const uint64_t sy = static_cast<uint64_t>(y) + i;
      const uint32_t* s = src + sy * source->stride + static_cast<uint64_t>(x);
      uint32_t* d = dst + uint64_t{i} * destination->stride;
      if (!masked) {
        std::copy(s, s + destination->width, d);
        continue;
      }
      const uint8_t* m = selection->data + sy * selection->stride + static_cast<uint64_t>(x);
      // Coverage scales the alpha alone: alpha 200 under mask 128 becomes 25600 / 255, about 100.
      // Unselected pixels are cleared entirely, colour included.
      for (uint32_t j = 0; j < destination->width; ++j)
        d[j] = m[j] == 0 ? 0 : with_alpha(s[j], div255(alpha_of(s[j]) * m[j]));
    }
    return 0;
  }
  if (!empty_mask(*selection)) return 1;
  // Clips the source to the destination. With x = -3, source width 10 and destination width 8,
  // columns 0 to 6 are written from source columns 3 to 9.
  const int64_t row0 = std::max<int64_t>(y, 0), row1 = std::min<int64_t>(y + source->height, destination->height);
  const int64_t col0 = std::max<int64_t>(x, 0), col1 = std::min<int64_t>(x + source->width, destination->width);
  // An empty row range just skips the loop, but an empty column range would hand the copy a
  // negative length.
  if (col0 >= col1) return 0;  // wholly beside the destination
  // Decided by the size of the whole destination plane, stride included, not by the size of the
  // clipped piece.
  const bool streamed = uint64_t{destination->stride} * destination->height * 4 >= kStreamedPlaneBytes;
  for (int64_t r = row0; r < row1; ++r) {
    const uint32_t* s = src + static_cast<uint64_t>(r - y) * source->stride + static_cast<uint64_t>(col0 - x);
    uint32_t* d = dst + static_cast<uint64_t>(r) * destination->stride + col0;
    if (streamed) {
      stream_bytes(reinterpret_cast<const uint8_t*>(s), static_cast<uint64_t>(col1 - col0) * 4,
                   reinterpret_cast<uint8_t*>(d));
    } else {
      std::copy(s, s + (col1 - col0), d);
    }
  }
  // One fence after the last row covers all streamed rows; it belongs before the return, when the
  // caller may use the pixels.
  if (streamed) stream_fence();
  return 0;
}

}  // namespace tavelu::painting
