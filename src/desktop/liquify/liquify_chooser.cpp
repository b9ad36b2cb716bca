/*
 * Decides which layers the Liquify chooser lets the user check, reading the document's layer
 * records and keeping no state of its own. The reason lookup works by position; the check by id
 * finds that position first and accepts the layer when no reason comes back.
 */
#include "desktop/liquify/liquify_chooser.h"

#include <algorithm>

#include "common/text_key.h"
#include "engine/document/document.h"

namespace tavelu::desktop {

namespace {

bool contains(std::span<const std::uint64_t> ids, std::uint64_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

const char* liquify_ineligible_reason(const engine::Document& document, std::uint64_t position) {
  const engine::LayerRecord& record = document.layers.records[position];
  if (position >= document.layers.rasters.size() || !engine::layer_effectively_visible(document, position))
    return tr_key("Layer is hidden");
  if (record.pixel_locked) return tr_key("Layer pixels are locked");
  if (record.position_locked) return tr_key("Layer position is locked");
  return nullptr;
}

bool liquify_layer_eligible(const engine::Document& document, std::uint64_t layer_id) {
  const auto& records = document.layers.records;
  for (std::uint64_t i = 0; i < records.size(); ++i)
    if (records[i].id == layer_id) return liquify_ineligible_reason(document, i) == nullptr;
  return false;
}

// Order is ignored. With lists free of duplicates, equal counts plus inclusion one way mean equal
// sets: {3, 5} matches {5, 3}.
bool same_layer_set(std::span<const std::uint64_t> checked, std::span<const std::uint64_t> targets) {
  return checked.size() == targets.size() &&
         std::all_of(checked.begin(), checked.end(), [&](std::uint64_t id) { return contains(targets, id); });
}

}  // namespace tavelu::desktop
