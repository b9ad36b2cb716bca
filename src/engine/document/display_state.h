#pragma once
// What the canvas shows and what it must still refresh: the display composite,
// the rectangles still to render and to upload, and the last render failure.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/damage/damage_rect.h"
#include "engine/damage/display_damage.h"

namespace tavelu::engine {

struct DisplayState {
  std::vector<uint32_t> composite;  // width x height pixels
  std::optional<DamageRect> pending_bounds;
  DisplayDamage pending_render;
  DisplayDamage upload;
  // Every committed change clears it.
  std::optional<std::string> render_error;
};

}  // namespace tavelu::engine
