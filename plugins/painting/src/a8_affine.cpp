// A8 planes through an affine matrix, with a value for positions outside the
// source, and the rectangle in which a plane differs from a background.
#include "detail/a8_source.h"
#include "detail/content_box.h"
#include "entries.h"
#include "detail/matrix.h"
#include "detail/sampling.h"

namespace tavelu::painting {

using namespace detail;

// Works backwards: the matrix is inverted once, then each destination pixel is mapped into the
// source and sampled there, so no destination pixel is left unwritten.
uint32_t a8_affine_sample(const A8AffineSampling* transform, const A8Source* source, uint32_t width,
                          uint32_t height, RasterView* destination) {
  if (!valid_a8_source(source, width, height) || !valid_a8_destination(destination, transform, 8, source)) return 1;
  const A8AffineSampling& t = *transform;
  AffineMap map{};
  // Sampling is 0 for nearest or 1 for bilinear, outside must fit a byte, and the matrix must be
  // invertible.
  if (t.sampling > 1 || t.outside > 255 || !affine_inverse(t.a, t.b, t.c, t.d, t.e, t.f, map.m)) return 1;
  const PlaneRef<uint8_t> dst = plane_of(*destination);
  const Grid<uint8_t> src{source->data, width, height, source->stride};
  const bool uniform = source->data == nullptr;
  // A source with null data is a plane of one value, but positions beyond its width and height
  // still read as outside.
  auto read = [&](int64_t x, int64_t y) -> uint64_t {
    if (!src.inside(x, y)) return t.outside;
    return uniform ? source->value : src.at(x, y);
  };
  for (uint32_t i = 0; i < dst.height; ++i) {
    uint8_t* o = dst.data + uint64_t{i} * dst.stride;
    for (uint32_t j = 0; j < dst.width; ++j) {
      double sx = 0, sy = 0;
      // Pixel centres are mapped: under the identity, column 3 becomes 3.5, whose floor is 3
      // again.
      map(j + 0.5, i + 0.5, sx, sy);
      o[j] = t.sampling == 1 ? bilinear_a8(bilinear_taps(sx, sy), read)
                             : static_cast<uint8_t>(read(floor_index(sx), floor_index(sy)));
    }
  }
  return 0;
}

uint32_t a8_content_bounds(const A8Source* source, uint32_t width, uint32_t height, uint32_t background,
                           TrimRect* out) {
  if (!valid_a8_source(source, width, height) || background > 255) return 1;
  if (out == nullptr || !aligned(out, 4) || !bytes_at(out, sizeof(TrimRect))) return 1;
  // The result may not overlap the source's record or samples.
  if (!apart(record(out), record(source)) || !apart(record(out), source_bytes(*source))) return 1;
  // A uniform plane differs from the background everywhere or nowhere.
  if (source->data == nullptr) {
    *out = source->value == background ? TrimRect{0, 0, 0, 0} : TrimRect{0, 0, width, height};
    return 0;
  }
  detail::ContentBox box(width, height);
  const auto content = [&](uint8_t sample) { return sample != background; };
  for (uint32_t y = 0; y < height; ++y)
    detail::grow_content_box(box, source->data + uint64_t{y} * source->stride, width, y, content);
  // The box edges are inclusive, hence the added 1: left 2 and right 5 give width 4. A top still
  // equal to height means no sample differed.
  const uint32_t top = box.top, left = box.left, bottom = box.bottom, right = box.right;
  *out = top == height ? TrimRect{0, 0, 0, 0} : TrimRect{left, top, right + 1 - left, bottom + 1 - top};
  return 0;
}

}  // namespace tavelu::painting
