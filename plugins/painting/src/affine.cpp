// Affine and projective rendering of whole rasters and A8 planes: every
// destination pixel centre is mapped back through the inverse matrix and
// sampled; the selected-pixels mode lifts, transforms and lays back only the
// selected part.
#include <algorithm>
#include <type_traits>

#include "entries.h"
#include "detail/affine_rows.h"
#include "detail/matrix.h"
#include "detail/pixel_rules.h"
#include "detail/sampling.h"
#include "detail/kernel_args.h"

namespace tavelu::painting {

using namespace detail;

namespace {

// Rendering and mask sampling share one sequence: reject null records, invert the matrix into a
// map, validate the arguments, then walk the destination asking the map where each pixel centre
// falls in the source. The null checks must come first because the validators dereference their
// records. Rendering chooses by mode between plain sampling and lifting the selected part, and an
// identity matrix turns it into a row copy. Mask sampling writes a dense byte plane the size of
// its source. The bounds query stands apart and hands its work to the trim code.
template <class Record>
bool render_arguments_valid(const Record* transform, const RasterView* source, const MaskView* selection,
                            const RasterView* destination) {
  if (transform->mode > 1 || transform->sampling > 1) return false;
  if (!valid_canvas_raster(*source) || !valid_canvas_band(*destination, *source)) return false;
  const Range written = pixel_range(*destination);
  // The source pixels, the records and the mask are still being read while the destination is
  // written, so an overlap would change inputs partway through.
  if (!apart(written, pixel_range(*source)) || !apart(written, record(transform)) ||
      !apart(written, record(source)) || !apart(written, record(selection)) ||
      !apart(written, record(destination)))
    return false;
  // Mode 0 wants an empty mask record, not a null one. In mode 1 the mask must match the source's
  // size, because render_rows indexes it with canvas coordinates and no bounds check.
  if (transform->mode == 0) return empty_mask(*selection);
  return valid_mask(*selection) && selection->width == source->width && selection->height == source->height &&
         apart(written, mask_range(*selection));
}

// The destination's rows of the source.
void copy_rows(const RasterView& source, const RasterView& destination) {
  for (uint32_t r = 0; r < destination.height; ++r) {
    // The destination may be a band of the canvas: with destination.y = 100, its row 3 takes
    // source row 103. Each copy is source.width long, so the band must be as wide as the canvas.
    const uint32_t* s = pixels(source) + uint64_t{destination.y + r} * source.stride;
    std::copy(s, s + source.width, pixels(destination) + uint64_t{r} * destination.stride);
  }
}

// Destination blocks of 256 x 256 keep the source pixels a block reads in
// cache whatever the rotation (narrower blocks crowd the few cache sets
// that source rows a power of two apart share); every pixel is computed on
// its own, so the order does not change a result. Affine bilinear rows take
// their taps from the row kernels, which also mix the opaque pixels when
// nothing is selected; the rest go through the per-pixel samplers.
constexpr uint32_t kBlockRows = 256;

// The arguments weigh and lifted must agree: NoSelection goes with null, SelectedPart with the
// mask it was built from, as render passes them.
template <class Map, class Weigh>
void render_rows(const Map& map, bool bilinear, const Grid<uint32_t>& src, const Weigh& weigh, const MaskView* lifted,
                 const RasterView& destination) {
  constexpr bool kAffine = std::is_same_v<Map, AffineMap>;
  [[maybe_unused]] const AffineRowKernels& kernels = affine_row_kernels();
  RowTaps taps{};
  // Carried across rows and blocks. If more than half of a run is left unmixed, say 129 of 256,
  // the next 8 runs go straight to the per-pixel mix before mix_opaque is tried again.
  uint32_t skip = 0;
  uint8_t every[kTapBlock], left[kTapBlock];
  // The identity list lets one loop serve both a full run and the leftovers of mix_opaque. Its
  // largest entry, 255, still fits a byte.
  for (uint32_t k = 0; k < kTapBlock; ++k) every[k] = static_cast<uint8_t>(k);
  // r counts the destination's rows, i the canvas rows they stand for.
  for (uint32_t by = 0; by < destination.height; by += kBlockRows)
    for (uint32_t bx = 0; bx < destination.width; bx += kTapBlock)
      for (uint32_t r = by; r < std::min(by + kBlockRows, destination.height); ++r) {
        const uint32_t i = destination.y + r;
        uint32_t* out = pixels(destination) + uint64_t{r} * destination.stride;
        auto put = [&](uint32_t j, uint32_t t) {
          if (lifted == nullptr) {
            out[j] = t;
            return;
          }
          // The original pixel and its mask value are read at the destination's own canvas
          // position, while t came from the mapped position. The selected share is removed first,
          // then t is laid over what remains.
          const uint32_t p = remove_selected(src.at(j, i), lifted->data[uint64_t{i} * lifted->stride + j]);
          out[j] = alpha_of(t) > 0 ? over(t, alpha_of(t), p) : p;
        };
        const double Y = i + 0.5;
        const uint32_t n = std::min(kTapBlock, destination.width - bx);
        if constexpr (kAffine) {
          if (bilinear) {
            kernels.row_taps(map.m, Y, bx, n, taps);
            const uint8_t* todo = every;
            uint32_t count = n;
            if constexpr (std::is_same_v<Weigh, NoSelection>) {
              if (skip == 0) {
                count = kernels.mix_opaque(src, taps, n, out + bx, left);
                todo = left;
                if (count > n / 2) skip = kOpaqueSkipRows;
              } else {
                --skip;
              }
            }
            for (uint32_t q = 0; q < count; ++q) put(bx + todo[q], bilinear_rgba_at(src, taps[todo[q]], weigh));
            continue;
          }
        }
        for (uint32_t j = bx; j < bx + n; ++j) {
          double sx = 0, sy = 0;
          uint32_t t = 0;
          // When the map yields no position, t stays 0, which is transparent.
          if (map(j + 0.5, Y, sx, sy)) {
            if (bilinear) {
              t = bilinear_rgba(src, sx, sy, weigh);
            } else {
              // Nearest sampling takes the pixel whose square holds the position, so sx = 2.9
              // reads column 2. No half pixel is subtracted, unlike in the bilinear taps.
              const int64_t x = floor_index(sx), y = floor_index(sy);
              t = src.inside(x, y) ? weigh(src.at(x, y), x, y) : 0;
            }
          }
          // Called even for a transparent t, since in selection mode the lifted part must still be
          // cleared from places where nothing lands.
          put(j, t);
        }
      }
}

template <class Map>
void render(const Map& map, uint32_t mode, uint32_t sampling, const RasterView& source, const MaskView& selection,
            const RasterView& destination) {
  const Grid<uint32_t> src{pixels(source), source.width, source.height, source.stride};
  if (mode == 0) {
    render_rows(map, sampling == 1, src, NoSelection{}, nullptr, destination);
  } else {
    // The mask is used twice: weigh applies it at source positions to lift pixels, and render_rows
    // applies it at destination positions to remove them.
    const SelectedPart weigh{Grid<uint8_t>{selection.data, selection.width, selection.height, selection.stride}};
    render_rows(map, sampling == 1, src, weigh, &selection, destination);
  }
}

template <class Record>
bool sample_arguments_valid(const Record* transform, const MaskView* source, const uint8_t* out, uint64_t out_len) {
  // The accepted modes differ from those of rendering, and the mode is only checked here:
  // sample_a8 is never given it.
  if (transform->mode != 1 && transform->mode != 2) return false;
  if (transform->sampling > 1 || !valid_mask(*source)) return false;
  if (!valid_dense_out(out, out_len, source->width, source->height)) return false;
  const Range written = bytes_at(out, out_len);
  return apart(written, mask_range(*source)) && apart(written, record(transform)) &&
         apart(written, record(source));
}

template <class Map>
void sample_a8(const Map& map, bool bilinear, const MaskView& source, uint8_t* out) {
  const Grid<uint8_t> src{source.data, source.width, source.height, source.stride};
  // Positions outside the mask read as 0, so bilinear results fade out across its border. The wide
  // return type feeds the weighted sum.
  auto read = [&](int64_t x, int64_t y) -> uint64_t { return src.inside(x, y) ? src.at(x, y) : 0; };
  for (uint32_t i = 0; i < source.height; ++i) {
    // The output has no stride of its own: with a width of 100, column 3 of row 2 is byte 203.
    uint8_t* o = out + uint64_t{i} * source.width;
    for (uint32_t j = 0; j < source.width; ++j) {
      double sx = 0, sy = 0;
      if (!map(j + 0.5, i + 0.5, sx, sy)) {
        o[j] = 0;
      } else if (bilinear) {
        o[j] = bilinear_a8(bilinear_taps(sx, sy), read);
      } else {
        o[j] = static_cast<uint8_t>(read(floor_index(sx), floor_index(sy)));
      }
    }
  }
}

}  // namespace

uint32_t affine_render(const AffineTransform* transform, const RasterView* source, const MaskView* selection,
                       RasterView* destination) {
  if (transform == nullptr || source == nullptr || selection == nullptr || destination == nullptr) return 1;
  const AffineTransform& t = *transform;
  AffineMap map{};
  // A matrix that cannot be inverted is refused here, before the rasters are looked at.
  if (!affine_inverse(t.a, t.b, t.c, t.d, t.e, t.f, map.m)) return 1;
  if (!render_arguments_valid(transform, source, selection, destination)) return 1;
  // The copy relies on the checks above. It serves both modes, since a selection lifted and laid
  // back in place leaves the source as it was.
  if (is_affine_identity(t.a, t.b, t.c, t.d, t.e, t.f)) {
    copy_rows(*source, *destination);
    return 0;
  }
  render(map, t.mode, t.sampling, *source, *selection, *destination);
  return 0;
}

uint32_t projective_render(const ProjectiveTransform* transform, const RasterView* source,
                           const MaskView* selection, RasterView* destination) {
  if (transform == nullptr || source == nullptr || selection == nullptr || destination == nullptr) return 1;
  ProjectiveMap map{};
  if (!projective_inverse(transform->m, map)) return 1;
  if (!render_arguments_valid(transform, source, selection, destination)) return 1;
  if (is_projective_identity(transform->m)) {
    copy_rows(*source, *destination);
    return 0;
  }
  // This map is not an AffineMap, so render_rows takes its per-pixel loop for both kinds of
  // sampling and never uses the row kernels.
  render(map, transform->mode, transform->sampling, *source, *selection, *destination);
  return 0;
}

uint32_t affine_sample_a8(const AffineTransform* transform, const MaskView* source, uint8_t* out, uint64_t out_len) {
  if (transform == nullptr || source == nullptr) return 1;
  const AffineTransform& t = *transform;
  AffineMap map{};
  if (!affine_inverse(t.a, t.b, t.c, t.d, t.e, t.f, map.m)) return 1;
  if (!sample_arguments_valid(transform, source, out, out_len)) return 1;
  // There is no identity shortcut here; even an unchanged mask is sampled byte by byte.
  sample_a8(map, t.sampling == 1, *source, out);
  return 0;
}

uint32_t projective_sample_a8(const ProjectiveTransform* transform, const MaskView* source, uint8_t* out,
                              uint64_t out_len) {
  if (transform == nullptr || source == nullptr) return 1;
  ProjectiveMap map{};
  if (!projective_inverse(transform->m, map)) return 1;
  if (!sample_arguments_valid(transform, source, out, out_len)) return 1;
  sample_a8(map, transform->sampling == 1, *source, out);
  return 0;
}

uint32_t affine_bounds(const RasterView* source, TrimRect* out) {
  // The options are needed only during the call, and the status of trim_bounds is returned
  // unchanged.
  const TrimOptions options{TAVELU_TRIM_TRANSPARENT, 0, 15};
  return trim_bounds(&options, source, out);
}

}  // namespace tavelu::painting
