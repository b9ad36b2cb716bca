/*
 * Collects changed rectangles into per-arm bounding boxes and cuts those boxes into pieces that do
 * not overlap. Merging is cheap but may take in pixels no push reported; splitting adds no further
 * area. Edges are half-open and computed in 64 bits, then narrowed again, which relies on the
 * rectangles lying within a 32-bit canvas.
 */
#include "engine/liquify/liquify_regions.h"

#include <algorithm>

namespace tavelu::engine {
namespace {

uint64_t right_of(const EditRegion& r) { return uint64_t{r.x} + r.width; }
uint64_t bottom_of(const EditRegion& r) { return uint64_t{r.y} + r.height; }

// Columns 10 to 30 and 25 to 55 give x 10 and width 45.
EditRegion united(const EditRegion& a, const EditRegion& b) {
  const uint32_t x = std::min(a.x, b.x);
  const uint32_t y = std::min(a.y, b.y);
  const uint64_t right = std::max(right_of(a), right_of(b));
  const uint64_t bottom = std::max(bottom_of(a), bottom_of(b));
  return EditRegion{x, y, static_cast<uint32_t>(right - x), static_cast<uint32_t>(bottom - y)};
}

void join(std::optional<EditRegion>& slot, const EditRegion& rect) {
  slot = slot ? united(*slot, rect) : rect;
}

struct Interval {
  uint64_t start = 0;
  uint64_t end = 0;
};

}  // namespace

// A slot holding a zero-sized rectangle still counts as present here, although splitting skips it.
bool LiquifyDirtySet::empty() const {
  return std::none_of(slots.begin(), slots.end(), [](const auto& slot) { return slot.has_value(); });
}

void merge_liquify_dirty_set(LiquifyDirtySet& set, std::span<const EditRegion> report) {
  for (size_t i = 0; i < report.size() && i < set.slots.size(); ++i) join(set.slots[i], report[i]);
}

void merge_liquify_dirty_sets(LiquifyDirtySet& set, const LiquifyDirtySet& other) {
  for (size_t i = 0; i < set.slots.size(); ++i)
    if (other.slots[i]) join(set.slots[i], *other.slots[i]);
}

std::vector<EditRegion> split_liquify_dirty_set(const LiquifyDirtySet& set) {
  std::vector<EditRegion> present;
  for (const auto& slot : set.slots)
    if (slot && slot->width != 0 && slot->height != 0) present.push_back(*slot);
  std::vector<uint64_t> edges;
  for (const EditRegion& rect : present) {
    edges.push_back(rect.y);
    edges.push_back(bottom_of(rect));
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

  std::vector<EditRegion> out;
  out.reserve(kLiquifyMaxFlushRects);
  // No rectangle starts or ends inside a band, so each one spans it fully or misses it. Two 10x10
  // squares at (0,0) and (5,5) give bands 0-5, 5-10 and 10-15 with columns 0-10, 0-15 and 5-15:
  // 175 pixels, the overlap counted once. Writing band + 1 keeps an empty edge list from wrapping.
  for (size_t band = 0; band + 1 < edges.size(); ++band) {
    const uint64_t top = edges[band];
    const uint64_t bottom = edges[band + 1];
    std::vector<Interval> intervals;
    for (const EditRegion& rect : present)
      if (rect.y <= top && bottom_of(rect) >= bottom) intervals.push_back(Interval{rect.x, right_of(rect)});
    std::sort(intervals.begin(), intervals.end(), [](const Interval& a, const Interval& b) {
      return a.start != b.start ? a.start < b.start : a.end < b.end;
    });
    std::vector<Interval> merged;
    for (const Interval& interval : intervals) {
      if (!merged.empty() && interval.start <= merged.back().end) {
        // Sorting by start makes comparing with the last interval enough; max keeps 0-20 whole
        // when 5-8 follows it.
        merged.back().end = std::max(merged.back().end, interval.end);
      } else {
        merged.push_back(interval);
      }
    }
    for (const Interval& interval : merged) {
      const auto x = static_cast<uint32_t>(interval.start);
      const auto width = static_cast<uint32_t>(interval.end - interval.start);
      const auto above = std::find_if(out.begin(), out.end(), [&](const EditRegion& earlier) {
        // The bottom edge must equal this band's top, or pieces separated by a gap would be
        // joined.
        return earlier.x == x && earlier.width == width && bottom_of(earlier) == top;
      });
      if (above != out.end()) {
        above->height += static_cast<uint32_t>(bottom - top);
      } else {
        out.push_back(EditRegion{x, static_cast<uint32_t>(top), width, static_cast<uint32_t>(bottom - top)});
      }
    }
  }
  return out;
}

}  // namespace tavelu::engine
