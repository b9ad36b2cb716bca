// The fill through a mask: stage 1 finds the fill mask in the sample raster
// (plainly, or with gap closing), stage 2 lays the colour through it with
// the coverage that expand and feather give.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "detail/bits.h"
#include "detail/distance_map.h"
#include "detail/fills.h"
#include "detail/line_seals.h"
#include "detail/scanline.h"

namespace tavelu::native_paint::detail {
namespace {

// Carries one request through its stages. It keeps references to the layer and the request, so
// both must outlive it. The masks are complete before the last loop of run writes the first pixel;
// this matters because the sample may be the layer itself, and matching would otherwise read
// painted pixels.
class MaskedFill {
 public:
  // The seed must lie inside the layer: its colour is read here without a check.
  MaskedFill(const Layer& layer, const MaskedSpec& request)
      : layer_(layer), request_(request), width_(layer.width), height_(layer.height),
        count_(std::uint64_t{layer.width} * layer.height),
        sample_(request.sample != nullptr ? request.sample : layer.pixels),
        seed_(std::uint64_t{request.flood.seed_y} * layer.width + request.flood.seed_x),
        seed_color_(match_color(sample_[seed_])), has_selection_(request.selection.data != nullptr) {}

  void run() {
    const std::uint32_t alpha = alpha_of(request_.flood.color);
    if (alpha == 0 || !selected(seed_)) return;
    PixelBits mask = request_.close_gap == 0 ? plain_mask() : gap_closing_mask();
    PixelBits component;
    // Growing or feathering can reach across a gap into another part of the selection. The
    // component holds the fill to the part connected to the seed.
    const bool limited = request_.flood.contiguous && has_selection_ && (request_.expand != 0 || request_.feather != 0);
    if (limited) component = selection_component();
    // Expand comes first, so the feather is measured from the moved edge.
    if (request_.expand != 0) expand(mask);
    std::vector<std::uint8_t> feathered;
    // A cap of feather + 1 is enough: at that distance the coverage below is already past 1 inside
    // and below 0 outside.
    if (request_.feather != 0)
      feathered = distance_map(mask, width_, height_, static_cast<std::uint8_t>(request_.feather + 1));
    const double feather = request_.feather;
    for (std::uint64_t i = 0; i < count_; ++i) {
      if (!selected(i) || (limited && !component.test(i))) continue;
      const bool in = mask.test(i);
      double coverage = in ? 1.0 : 0.0;
      if (request_.feather != 0) {
        const double d = feathered[i];
        // The ramp is centred on the edge between pixels. With feather 2, inside distances 1, 2, 3
        // give 0.625, 0.875 and 1; outside they give 0.375, 0.125 and 0.
        coverage = ((in ? d - 0.5 : 0.5 - d) + feather) / (2.0 * feather);
        coverage = coverage < 0.0 ? 0.0 : (coverage > 1.0 ? 1.0 : coverage);
      }
      // The coverage scales the colour's alpha: 0.625 of 255 gives 159. A result of 0 leaves the
      // pixel untouched.
      const auto k = static_cast<std::uint32_t>(std::round(coverage * alpha));
      if (k == 0) continue;
      layer_.pixels[i] = lay(request_.flood.rule, layer_.pixels[i], request_.flood.color, k);
    }
  }

 private:
  bool selected(std::uint64_t i) const {
    if (!has_selection_) return true;
    if (request_.selection.stride == width_) return request_.selection.data[i] != 0;
    // Rows of the selection may be padded, so the index is split first. With width 10 and stride
    // 16, pixel 23 is x 3, y 2 and reads byte 35.
    const std::uint64_t x = i % width_, y = i / width_;
    return request_.selection.data[y * request_.selection.stride + x] != 0;
  }
  bool matching(std::uint64_t i) const { return matches(sample_[i], seed_color_, request_.flood.tolerance); }
  std::uint64_t index(std::uint32_t x, std::uint32_t y) const { return std::uint64_t{y} * width_ + x; }

  // The pixels 4-connected to the seed through pixels that `open` lets in.
  template <typename Open>
  PixelBits connected(Open&& open) const {
    // The reached bits are both the result and the record of visited pixels. Since `open` gives
    // the same answer before and after a pixel is taken, only the reached test keeps runs from
    // being taken again.
    PixelBits reached(count_);
    if (!open(seed_)) return reached;
    scanline_fill(
        width_, height_, request_.flood.seed_x, request_.flood.seed_y,
        [&](std::uint32_t x, std::uint32_t y) {
          const std::uint64_t i = index(x, y);
          return !reached.test(i) && open(i);
        },
        [&](std::uint32_t y, std::uint32_t first, std::uint32_t last) {
          for (std::uint32_t x = first; x <= last; ++x) reached.set(index(x, y));
        });
    return reached;
  }

  PixelBits plain_mask() const {
    const auto candidate = [&](std::uint64_t i) { return selected(i) && matching(i); };
    if (request_.flood.contiguous) return connected(candidate);
    PixelBits mask(count_);
    // A seed that is no candidate gives an empty mask, just as `connected` does on the other path.
    if (!candidate(seed_)) return mask;
    for (std::uint64_t i = 0; i < count_; ++i) mask.assign(i, candidate(i));
    return mask;
  }

  // The line art is every pixel that does not match the seed; its seals
  // close it further, and the fill goes round both.
  PixelBits gap_closing_mask() const {
    // The selection plays no part in the barrier, so lines outside it still help to form seals.
    // The result is a connected region even when `contiguous` is off.
    PixelBits barrier(count_);
    for (std::uint64_t i = 0; i < count_; ++i) barrier.assign(i, !matching(i));
    if (barrier.any()) {
      barrier.merge(request_.follow_ends ? line_end_seals(barrier, width_, height_, request_.close_gap)
                                      : straight_line_seals(barrier, width_, height_, request_.close_gap));
    }
    // If a seal covers the seed, the mask comes back empty; expand and feather then find no edge
    // and nothing is painted.
    return connected([&](std::uint64_t i) { return !barrier.test(i) && selected(i); });
  }

  PixelBits selection_component() const {
    return connected([&](std::uint64_t i) { return selected(i); });
  }

  // Grows by the pixels within `expand` of the mask, or keeps only those
  // farther than -expand from its edge.
  void expand(PixelBits& mask) const {
    const std::uint32_t reach = static_cast<std::uint32_t>(std::abs(request_.expand));
    // The distances come from the mask before any change, so it can be altered in place. The cap
    // of reach + 1 marks everything farther away. Expand 1 adds the outside pixels at distance 1;
    // expand -1 removes the inside ones, including those on the layer's border.
    const std::vector<std::uint8_t> distance =
        distance_map(mask, width_, height_, static_cast<std::uint8_t>(reach + 1));
    for (std::uint64_t i = 0; i < count_; ++i) {
      if (request_.expand > 0) {
        if (distance[i] <= reach) mask.set(i);
      } else if (mask.test(i) && distance[i] <= reach) {
        mask.clear(i);
      }
    }
  }

  const Layer& layer_;
  const MaskedSpec& request_;
  std::uint32_t width_;
  std::uint32_t height_;
  std::uint64_t count_;
  const std::uint32_t* sample_;
  std::uint64_t seed_;
  // Must stay declared after sample_ and seed_: members are initialised in declaration order and
  // this one reads both.
  MatchColor seed_color_;
  bool has_selection_;
};

}  // namespace

void masked_fill(const Layer& layer, const MaskedSpec& request) { MaskedFill(layer, request).run(); }

}  // namespace tavelu::native_paint::detail
