#pragma once
// A fixed list of at most eight damaged rectangles. Adding merges cheaply so
// the list never allocates; coalescing may trade overdraw for one call.

#include <array>
#include <cstdint>

#include "engine/damage/damage_rect.h"
#include "engine/detail/invariant.h"

namespace tavelu::engine {

struct DisplayDamage {
  static constexpr uint64_t kCapacity = 8;

  std::array<DamageRect, kCapacity> rects{};
  uint64_t count = 0;

  const DamageRect* begin() const { return rects.data(); }
  const DamageRect* end() const {
    detail::require(count <= kCapacity, "assertion failed: at most 8 damage rectangles");
    return rects.data() + count;
  }
  void clear() { count = 0; }
  // The list holding the one rectangle.
  static DisplayDamage single(const DamageRect& rect);
};

void add_display_damage_rect(DisplayDamage& list, const DamageRect& rect);
void coalesce_display_damage(DisplayDamage& list);

}  // namespace tavelu::engine
