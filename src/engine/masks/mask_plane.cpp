/*
 * Gives mask planes their byte size and explicit form, marks render entries for refresh and
 * estimates what a history record holds.
 */
#include "engine/masks/mask_plane.h"

#include "engine/masks/mask_change.h"

namespace tavelu::engine {

uint64_t MaskPlane::size_bytes() const {
  if (const auto* plane = std::get_if<Explicit>(&samples)) return plane->size();
  return 1;
}

void MaskPlane::make_explicit(uint64_t pixel_count) {
  if (const auto* uniform = std::get_if<Uniform>(&samples)) {
    // The value is copied out first, because assigning `samples` destroys the alternative that
    // `uniform` points into.
    const uint8_t value = uniform->value;
    samples = Explicit(pixel_count, value);
  }
}

void invalidate_mask_effects(std::vector<MaskRenderEntry>& entries, uint64_t mask_id,
                             uint64_t width, uint64_t height) {
  for (MaskRenderEntry& entry : entries) {
    if (entry.mask_id != mask_id) continue;
    // An entry not yet prepared is left alone; the search ends at the first match either way.
    if (entry.prepared) entry.effect_refresh = DisplayDamage::single({0, 0, width, height});
    return;
  }
}

uint64_t mask_change_cost(const MaskChange& change) {
  if (const auto* toggle = std::get_if<MaskPlaneToggle>(&change)) {
    return toggle->saved ? toggle->saved->size_bytes() : 0;
  }
  if (const auto* swap = std::get_if<MaskSampleSwap>(&change)) {
    return swap->saved ? swap->saved->size_bytes() : 0;
  }
  const auto& batch = std::get<MaskBatch>(change);
  if (!batch.record) return 48;
  // Two removal positions and one saved uniform plane cost 48 + 16 + 16 + 1 = 81.
  uint64_t cost = 48 + 8 * batch.record->removal_positions.size() +
                  16 * batch.record->saved_planes.size();
  for (const auto& [position, plane] : batch.record->saved_planes) {
    if (plane) cost += plane->size_bytes();
  }
  return cost;
}

}  // namespace tavelu::engine
