#pragma once
// The rules of the Liquify layer chooser without its drawing: which layers
// may be checked (and why not), the groups and link sets that add layers to
// the checked list, and whether a checked list differs from the draft's.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tavelu::engine {
struct Document;
}

namespace tavelu::desktop {

// Why the layer at `position` cannot be liquified, English: hidden (itself
// or through a group above it), its pixels locked, its position locked; null
// when it can.
const char* liquify_ineligible_reason(const engine::Document& document, std::uint64_t position);

// The layer is listed and may be checked.
bool liquify_layer_eligible(const engine::Document& document, std::uint64_t layer_id);

struct LiquifyGroupEntry {
  std::string label;  // the name, "  ·  " and the layer count
  std::vector<std::uint64_t> layer_ids;
  bool enabled = false;  // some of its layers are not checked yet
};
// Every group holding raster layers, in the tree's group order.
std::vector<LiquifyGroupEntry> liquify_group_entries(const engine::Document& document,
                                                     std::span<const std::uint64_t> checked);

// The ids not yet in `checked`, appended in order.
void append_unchecked(std::vector<std::uint64_t>& checked, std::span<const std::uint64_t> ids);

// Some link set shares a layer with the checked list and has members that
// are not checked.
bool linked_layers_addable(const engine::Document& document, std::span<const std::uint64_t> checked);
// Set by set, every unchecked member of each set that shares a layer with
// the list.
void add_linked_layers(const engine::Document& document, std::vector<std::uint64_t>& checked);

// Same count and every checked id among the targets.
bool same_layer_set(std::span<const std::uint64_t> checked, std::span<const std::uint64_t> targets);

}  // namespace tavelu::desktop
