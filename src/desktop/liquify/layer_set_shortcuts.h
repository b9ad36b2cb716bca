#pragma once
// The shortcuts that add whole layer sets to a list of target layers: "Add
// Group" (the raster layers of a chosen group) and "Add Linked Layers" (the
// members of the link sets the list already touches). The Liquify layer
// chooser and the adjustment target list share them. The rules come
// without drawing, so they are tested alone.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tavelu::engine {
struct Document;
}

namespace tavelu::desktop {
struct App;
}

namespace tavelu::desktop::layer_sets {

struct GroupEntry {
  std::string label;  // the group's name, "  ·  " and its layer count
  std::vector<std::uint64_t> layer_ids;
  bool enabled = false;  // some of its layers are not in the list yet
};
// Every group that holds raster layers, in the tree's order of groups.
std::vector<GroupEntry> group_entries(const engine::Document& document, std::span<const std::uint64_t> targets);

// Appends the ids that are not in the list yet, in their order; whether
// any was appended.
bool append_missing(std::vector<std::uint64_t>& targets, std::span<const std::uint64_t> ids);

// Some link set shares a layer with the list and has members outside it.
bool linked_layers_addable(const engine::Document& document, std::span<const std::uint64_t> targets);
// Set by set, the missing members of every link set the list touches.
bool add_linked_layers(const engine::Document& document, std::vector<std::uint64_t>& targets);

// Which of the two the document offers.
bool has_groups(const engine::Document& document);
bool has_links(const engine::Document& document);

// The row: "Add Group" when the document has groups, "Add Linked Layers"
// when a layer is linked; true when the list changed in this frame.
bool show_layer_set_shortcuts(const App& app, std::vector<std::uint64_t>& targets);

}  // namespace tavelu::desktop::layer_sets
