#pragma once
// Read-only lookups and walks over a group tree. Walks count the item they
// start from as depth 0; a walk that reaches depth 9 fails.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "engine/groups/group_tree.h"

namespace tavelu::engine {

struct Document;
struct LayerRecord;

using EffectiveVisibility = std::array<uint8_t, 16>;

Result<const Group*, std::string> find_group(const std::vector<Group>& groups, uint64_t group_id);
Result<const Adjustment*, std::string> lookup_adjustment(const std::vector<Adjustment>& adjustments,
                                                         uint64_t adjustment_id);
// The group's children, or the roots without a group id.
Result<const std::vector<GroupItem>*, std::string> group_child_items(
    const GroupTree& tree, std::optional<uint64_t> group_id);
Result<std::vector<GroupItem>*, std::string> find_group_children(GroupTree& tree,
                                                                 std::optional<uint64_t> group_id);
// None for a root item, else the first group (in list order) holding it.
Result<std::optional<uint64_t>, std::string> find_item_parent(const GroupTree& tree, uint64_t item_id,
                                                              GroupItemKind kind);

Result<std::vector<uint64_t>, std::string> tree_item_layer_ids(const GroupTree& tree, uint64_t item_id,
                                                               GroupItemKind kind);
// Append to `out`; on failure `out` may be partly filled.
Result<void, std::string> collect_item_layer_ids(const GroupTree& tree, uint64_t item_id,
                                                 GroupItemKind kind, std::vector<uint64_t>& out,
                                                 uint64_t depth);
Result<void, std::string> collect_item_adjustment_ids(const GroupTree& tree, uint64_t item_id,
                                                      GroupItemKind kind, std::vector<uint64_t>& out,
                                                      uint64_t depth);
std::vector<uint64_t> collect_group_ids(const std::vector<Group>& groups);
std::vector<uint64_t> collect_adjustment_ids(const std::optional<GroupTree>& tree);
void collect_child_group_ids(std::span<const GroupItem> items, std::vector<uint64_t>& out);

// One byte per listed layer slot: 1 when reached only through visible groups.
EffectiveVisibility compute_effective_visibility(const GroupTree& tree,
                                                 std::span<const uint64_t> layer_ids);
// Ids of the listed layers hidden by themselves or by a group.
std::vector<uint64_t> collect_hidden_layer_ids(std::span<const uint64_t> layer_indices,
                                               const Document& document);
// The document's tree, or the flat tree that stands in for a missing one.
GroupTree effective_group_tree(const Document& document);
// A flat tree of the records in layer order: version 1, or version 3 with the
// allocator when it is not 0.
GroupTree flat_group_tree(const std::vector<LayerRecord>& records, uint64_t next_adjustment_id);
// Removes every layer item with this id; groups left empty stay.
void remove_layer_group_item(GroupTree& tree, uint64_t layer_id);

}  // namespace tavelu::engine
