/*
 * Computes how far each layer box must move to be aligned to a reference box or spread evenly
 * between the outermost boxes. The input is validated first, then every box is reduced to a span
 * on the one axis the mode works on. Offsets are gathered in wide integers at the position of the
 * request, whatever order the boxes are visited in, and narrowed to 32 bits at the end. One offset
 * that does not fit fails the whole request.
 */
#include "engine/movement/arrangement_offsets.h"

#include <algorithm>
#include <limits>

#include "engine/edits/arrangement.h"

namespace tavelu::engine {
namespace {

// Decides which coordinate pair is read from the boxes and whether an offset ends up in dy or dx;
// modes not listed here work on x.
bool vertical(ArrangementMode mode) {
  return mode == ArrangementMode::top || mode == ArrangementMode::vertical_center || mode == ArrangementMode::bottom ||
         mode == ArrangementMode::distribute_vertical_centers || mode == ArrangementMode::distribute_vertical_gaps;
}

// A box along one axis.
struct Span {
  int64_t min = 0;
  int64_t max = 0;
};

Span along(const SourceBounds& box, bool on_y) {
  return on_y ? Span{static_cast<int64_t>(box.y0), static_cast<int64_t>(box.y1)}
              : Span{static_cast<int64_t>(box.x0), static_cast<int64_t>(box.x1)};
}

// Pairs ids and boxes by position, so both spans must have the same length; the caller has checked
// that.
std::vector<ArrangedLayer> arranged(std::span<const uint64_t> ids, std::span<const SourceBounds> boxes) {
  std::vector<ArrangedLayer> layers;
  layers.reserve(ids.size());
  for (size_t i = 0; i < ids.size(); ++i)
    layers.push_back(ArrangedLayer{boxes[i].x0, boxes[i].y0, boxes[i].x1, boxes[i].y1, ids[i]});
  return layers;
}

}  // namespace

// Relies on the declaration order of the enum: the six align modes hold values 0 to 5, and a mode
// inserted among them would shift this limit.
bool arrangement_aligns(ArrangementMode mode) { return static_cast<uint8_t>(mode) <= 5; }

// Adding half the divisor before a truncating division rounds to nearest; both sides are doubled
// so that an odd d keeps its half. Negative n is mirrored so halves also move away from zero: 5 /
// 2 gives 12 / 4 = 3, and -5 / 2 gives -3.
__int128 divide_rounding_half_away(__int128 n, __int128 d) {
  if (n >= 0) return (2 * n + d) / (2 * d);
  return -((-2 * n + d) / (2 * d));
}

Result<ArrangementOffsets, std::string> compute_arrangement_offsets(std::span<const uint64_t> layer_ids,
                                                                    std::span<const SourceBounds> boxes,
                                                                    ArrangementMode mode,
                                                                    ArrangementReference reference, uint64_t width,
                                                                    uint64_t height) {
  const size_t n = layer_ids.size();
  bool framed = n >= 1 && n <= 16 && n == boxes.size();
  // Stops at the first bad box. The count is tested beforehand, so boxes[i] is not read when the
  // two lists differ in length.
  for (size_t i = 0; framed && i < n; ++i) {
    const SourceBounds& box = boxes[i];
    framed = box.x0 < box.x1 && box.y0 < box.y1 && box.x1 <= width && box.y1 <= height;
  }
  if (!framed) return fail(std::string("Layer arrangement requires nonempty in-frame raw alpha bounds"));
  const bool aligns = arrangement_aligns(mode);
  // Aligning a single layer to itself would do nothing, so it needs the canvas as reference.
  // Distributing keeps the two outer layers in place and needs at least one between them.
  if ((aligns && reference == ArrangementReference::targets && n < 2) ||
      (!aligns && (reference == ArrangementReference::canvas || n < 3)))
    return fail(std::string("Layer arrangement count and reference do not match the operation"));

  ArrangementOffsets out;
  if (reference == ArrangementReference::canvas) {
    out.reference = SourceBounds{0, 0, width, height};
  } else {
    out.reference = boxes[0];
    for (const SourceBounds& box : boxes)
      out.reference = SourceBounds{std::min(out.reference.x0, box.x0), std::min(out.reference.y0, box.y0),
                                   std::max(out.reference.x1, box.x1), std::max(out.reference.y1, box.y1)};
  }
  const bool on_y = vertical(mode);
  const Span ref = along(out.reference, on_y);
  std::vector<__int128> offsets(n, 0);

  if (aligns) {
    for (size_t i = 0; i < n; ++i) {
      const Span box = along(boxes[i], on_y);
      switch (mode) {
        case ArrangementMode::left:
        case ArrangementMode::top: offsets[i] = ref.min - box.min; break;
        case ArrangementMode::right:
        case ArrangementMode::bottom: offsets[i] = ref.max - box.max; break;
        // Sums of the two edges are doubled centres, which stay whole for odd sizes. For a
        // reference of 0..10 and a box of 2..5 this is (10 - 7) / 2 = 1.5, rounded to 2.
        default: offsets[i] = divide_rounding_half_away((ref.min + ref.max) - (box.min + box.max), 2); break;
      }
    }
  } else {
    const std::vector<ArrangedLayer> layers = arranged(layer_ids, boxes);
    const bool centres =
        mode == ArrangementMode::distribute_horizontal_centers || mode == ArrangementMode::distribute_vertical_centers;
    // The order holds positions into boxes, not layer ids, so it can index boxes and offsets
    // directly.
    const std::vector<uint64_t> order =
        centres ? order_layers_by_center(layers, on_y ? ArrangeAxis::kVertical : ArrangeAxis::kHorizontal)
                : order_layers_by_edge(layers, on_y ? ArrangeEdge::kTop : ArrangeEdge::kLeft);
    const __int128 steps = static_cast<__int128>(n) - 1;
    if (centres) {
      const auto doubled = [&](size_t i) {
        const Span box = along(boxes[i], on_y);
        return static_cast<__int128>(box.min + box.max);
      };
      const __int128 first = doubled(order.front());
      const __int128 last = doubled(order.back());
      for (size_t k = 0; k < n; ++k) {
        const __int128 c = doubled(order[k]);
        // The wanted doubled centre is first + k * (last - first) / steps; multiplying through by
        // steps leaves a single rounding. Doubled centres 10, 14 and 30 give the middle box (2 *
        // -4 + 20) / 4 = 3, which puts it at 20. The first and last offsets come out as 0.
        offsets[order[k]] =
            divide_rounding_half_away(steps * (first - c) + static_cast<__int128>(k) * (last - first), 2 * steps);
      }
    } else {
      __int128 sizes = 0;
      for (size_t i = 0; i < n; ++i) {
        const Span box = along(boxes[i], on_y);
        sizes += box.max - box.min;
      }
      const __int128 first_min = along(boxes[order.front()], on_y).min;
      // The space left for gaps, negative when the boxes overlap, in which case they are spread
      // with equal overlaps. Boxes 0..10, 12..20 and 30..40 leave 40 - 0 - 28 = 12, or 6 per gap,
      // so the middle box moves by 4 to 16..24.
      const __int128 free = along(boxes[order.back()], on_y).max - first_min - sizes;
      __int128 before = 0;
      for (size_t k = 0; k < n; ++k) {
        const Span box = along(boxes[order[k]], on_y);
        offsets[order[k]] =
            divide_rounding_half_away(steps * (first_min + before - box.min) + static_cast<__int128>(k) * free, steps);
        // Holds the sizes of the boxes already placed, so it must grow only after this box's
        // offset is computed.
        before += box.max - box.min;
      }
    }
  }

  out.offsets.reserve(n);
  for (const __int128 offset : offsets) {
    // Checked in the wide type, before the cast could change the value.
    if (offset < std::numeric_limits<int32_t>::min() || offset > std::numeric_limits<int32_t>::max())
      return fail(std::string("Layer arrangement offset overflow"));
    const auto value = static_cast<int32_t>(offset);
    out.offsets.push_back(on_y ? ArrangementOffset{0, value} : ArrangementOffset{value, 0});
  }
  return out;
}

}  // namespace tavelu::engine
