#include "desktop/liquify/liquify_chooser.h"

#include <algorithm>

#include "common/text_key.h"
#include "engine/document/document.h"
#include "engine/document/layer_links.h"
#include "engine/edits/layer_selection.h"

namespace tavelu::desktop {

namespace {

bool contains(std::span<const std::uint64_t> ids, std::uint64_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool shares_layer(std::span<const std::uint64_t> set, std::span<const std::uint64_t> checked) {
  return std::any_of(set.begin(), set.end(), [&](std::uint64_t id) { return contains(checked, id); });
}

bool has_unchecked(std::span<const std::uint64_t> set, std::span<const std::uint64_t> checked) {
  return std::any_of(set.begin(), set.end(), [&](std::uint64_t id) { return !contains(checked, id); });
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

std::vector<LiquifyGroupEntry> liquify_group_entries(const engine::Document& document,
                                                     std::span<const std::uint64_t> checked) {
  std::vector<LiquifyGroupEntry> entries;
  if (!document.layers.groups) return entries;
  for (const engine::Group& group : document.layers.groups->groups) {
    auto layers = engine::collect_group_layer_ids(document, group.id);
    if (!layers.ok() || layers->empty()) continue;
    LiquifyGroupEntry entry;
    entry.label = group.name + "  \u00B7  " + std::to_string(layers->size());
    entry.enabled = has_unchecked(*layers, checked);
    entry.layer_ids = std::move(layers).value();
    entries.push_back(std::move(entry));
  }
  return entries;
}

void append_unchecked(std::vector<std::uint64_t>& checked, std::span<const std::uint64_t> ids) {
  for (const std::uint64_t id : ids)
    if (!contains(checked, id)) checked.push_back(id);
}

bool linked_layers_addable(const engine::Document& document, std::span<const std::uint64_t> checked) {
  for (const std::vector<std::uint64_t>& set : engine::collect_layer_link_sets(document.layers.records))
    if (shares_layer(set, checked) && has_unchecked(set, checked)) return true;
  return false;
}

void add_linked_layers(const engine::Document& document, std::vector<std::uint64_t>& checked) {
  const std::vector<std::uint64_t> before = checked;
  for (const std::vector<std::uint64_t>& set : engine::collect_layer_link_sets(document.layers.records))
    if (shares_layer(set, before)) append_unchecked(checked, set);
}

bool same_layer_set(std::span<const std::uint64_t> checked, std::span<const std::uint64_t> targets) {
  return checked.size() == targets.size() &&
         std::all_of(checked.begin(), checked.end(), [&](std::uint64_t id) { return contains(targets, id); });
}

}  // namespace tavelu::desktop
