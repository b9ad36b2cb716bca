/*
 * Keeps a short list of damaged rectangles by weighing wasted area against the number of
 * rectangles. Each separate rectangle is charged 256 extra pixels, both when one is added and when
 * the whole list is collapsed into its bounds.
 */
#include "engine/damage/display_damage.h"

#include <limits>

#include "engine/detail/invariant.h"

namespace tavelu::engine {

DisplayDamage DisplayDamage::single(const DamageRect& rect) {
  DisplayDamage list;
  list.rects[0] = rect;
  list.count = 1;
  return list;
}

void add_display_damage_rect(DisplayDamage& list, const DamageRect& rect) {
  detail::require(list.count <= DisplayDamage::kCapacity, "assertion failed: at most 8 damage rectangles");
  uint64_t best_growth = std::numeric_limits<uint64_t>::max();
  uint64_t best_index = 0;
  for (uint64_t i = list.count; i-- > 0;) {
    const DamageRect& stored = list.rects[i];
    const DamageRect joined = union_of(stored, rect);
    // A rectangle already covered by a stored one adds nothing, so the list stays as it is.
    if (joined == stored) return;
    const uint64_t growth = joined.area() - stored.area();
    // Visiting from the newest down: a lower index wins only when strictly
    // smaller, so among equal growths the newest rectangle takes the merge.
    if (i + 1 == list.count || growth < best_growth) {
      best_growth = growth;
      best_index = i;
    }
  }
  // A 10 by 10 rectangle costs 100 + 256 = 356, so it gets its own slot only when every merge
  // would add more than 356 pixels. An empty list leaves best_growth at the maximum, so the first
  // rectangle is appended. A full list merges whatever the growth.
  if (list.count < DisplayDamage::kCapacity && rect.area() + 256 < best_growth) {
    list.rects[list.count] = rect;
    ++list.count;
    return;
  }
  list.rects[best_index] = union_of(list.rects[best_index], rect);
}

void coalesce_display_damage(DisplayDamage& list) {
  detail::require(list.count <= DisplayDamage::kCapacity, "assertion failed: at most 8 damage rectangles");
  if (list.count < 2) return;
  DamageRect bounds = list.rects[0];
  uint64_t area_sum = 0;
  for (const DamageRect& rect : list) {
    bounds = union_of(bounds, rect);
    area_sum += rect.area();
  }
  // Two 10 by 10 rectangles with a gap of 10 between them cost 200 + 256 = 456 against bounds of
  // 300, so they become one.
  if (area_sum + 256 * (list.count - 1) < bounds.area()) return;
  list = DisplayDamage::single(bounds);
}

}  // namespace tavelu::engine
