/*
 * Asks the compositing backend about each blend mode in turn and packs the answers into one bit
 * mask.
 */
#include "desktop/panels/panel_blend_modes.h"

#include "engine/document/document.h"
#include "engine/native_backend.h"

namespace tavelu::desktop {

std::uint32_t supported_blend_mode_mask(const engine::Document& document) {
  // Bit 0 needs no query; with modes 1 and 3 supported the result is 1 + 2 + 8 = 11.
  std::uint32_t set = 1;
  if (const auto& backend = document.compositing.backend) {
    for (std::uint32_t mode = 1; mode < engine::blend_mode_count; ++mode)
      if (backend->supports_blend_mode(mode)) set |= 1u << mode;
  }
  return set;
}

}  // namespace tavelu::desktop
