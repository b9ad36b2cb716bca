/*
 * Decides whether dragged items of the layer tree may be dropped at a place, and where they end
 * up. snapshot_drop_tree turns the document into a flat list of containers, and plan_layer_drop
 * works on that list alone, giving a parent and index or a refusal. dragged_items supplies the set
 * to move, and group_move_drop_arguments writes an accepted destination as JSON. Child lists run
 * from bottom to top, and parent id 0 stands for the root. Row position and auto-scroll are plain
 * arithmetic on coordinates.
 */
#include "desktop/panels/layers/drop_plan.h"

#include <algorithm>
#include <cmath>

#include "engine/document/document.h"
#include "engine/edits/layer_selection.h"
#include "engine/forms/group_tree.h"

namespace tavelu::desktop {

namespace {

bool contains(std::span<const engine::GroupItem> items, engine::GroupItem item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

// Id 0 finds the root's entry. Callers report a null result as a changed stack.
const DropTreeEntry* find_entry(std::span<const DropTreeEntry> entries, std::uint64_t id) {
  for (const DropTreeEntry& entry : entries)
    if (entry.parent_id == id) return &entry;
  return nullptr;
}

// The container listing `item` as a child; the root is searched first.
const DropTreeEntry* entry_holding(std::span<const DropTreeEntry> entries, engine::GroupItem item) {
  for (const DropTreeEntry& entry : entries)
    if (contains(entry.children, item)) return &entry;
  return nullptr;
}

}  // namespace

std::optional<std::string_view> check_layer_drag_refusal(std::uint64_t payload_identity, std::uint64_t payload_revision,
                                                         const DragRefusalFacts& facts) {
  // The first failing test decides the reason given, so an outdated payload is reported ahead of
  // filters or an open contact.
  if (payload_identity != facts.document_identity) return stack_changed_refusal;
  if (payload_revision != facts.revision) return stack_changed_refusal;
  if (facts.filter_active) return filters_on_refusal;
  if (!facts.linked) return free_compositing_refusal;
  if (facts.canvas_busy) return contact_open_refusal;
  return std::nullopt;
}

Result<std::uint64_t, std::string_view> group_subtree_depth(std::span<const DropTreeEntry> entries,
                                                            std::uint64_t group_id, std::uint64_t budget) {
  // The budget is the number of levels the group may take up. If A holds B and B holds C, the
  // depth is 3; with a budget of 2, C is reached with 0 and the whole call fails. The shrinking
  // budget also ends the recursion should entries form a loop.
  if (budget == 0) return fail(depth_limit_refusal);
  const DropTreeEntry* entry = group_id == 0 ? nullptr : find_entry(entries, group_id);
  if (entry == nullptr) return fail(stack_changed_refusal);
  std::uint64_t deepest = 0;
  for (const engine::GroupItem& child : entry->children) {
    if (child.kind != engine::GroupItemKind::kGroup) continue;
    auto depth = group_subtree_depth(entries, child.id, budget - 1);
    if (!depth.ok()) return depth;
    deepest = std::max(deepest, *depth);
  }
  // A group without child groups has depth 1; layers and adjustments add nothing.
  return 1 + deepest;
}

Result<void, std::string_view> check_group_fits_depth(std::span<const DropTreeEntry> entries, std::uint64_t group_id,
                                                      std::uint64_t remaining) {
  // No comparison is needed afterwards: a depth above remaining already comes back as an error.
  auto depth = group_subtree_depth(entries, group_id, remaining);
  if (!depth.ok()) return fail(depth.error());
  return {};
}

// Gives the insertion index as it stands once the dragged items are taken out of the list.
std::uint64_t count_undragged_before(std::span<const engine::GroupItem> children,
                                     std::span<const engine::GroupItem> items) {
  return static_cast<std::uint64_t>(
      std::count_if(children.begin(), children.end(), [&](engine::GroupItem child) { return !contains(items, child); }));
}

DropPlan plan_layer_drop(const DropTreeSnapshot& tree, std::span<const engine::GroupItem> items,
                         engine::GroupItem target, DropPosition position) {
  const std::span<const DropTreeEntry> entries = tree.entries;
  if (items.empty() || contains(items, target)) return fail(same_position_refusal);

  std::uint64_t parent = 0;
  if (position == DropPosition::into) {
    if (target.kind != engine::GroupItemKind::kGroup) return fail(stack_changed_refusal);
    parent = target.id;
  } else {
    const DropTreeEntry* holder = entry_holding(entries, target);
    if (holder == nullptr) return fail(stack_changed_refusal);
    parent = holder->parent_id;
  }

  std::uint64_t remaining = max_group_depth;
  if (parent != 0) {
    // Climbs from the target container to the root, counting groups. Testing each one against the
    // dragged items catches a drop into a group nested inside a dragged group, not just into that
    // group itself. The step limit stops chains that are too long or circular.
    std::uint64_t current = parent;
    std::uint64_t steps = 0;
    while (true) {
      if (steps == max_group_depth) return fail(depth_limit_refusal);
      if (contains(items, engine::GroupItem{current, engine::GroupItemKind::kGroup})) return fail(group_in_itself_refusal);
      const DropTreeEntry* holder = entry_holding(entries, engine::GroupItem{current, engine::GroupItemKind::kGroup});
      if (holder == nullptr) return fail(stack_changed_refusal);
      ++steps;
      if (holder->parent_id == 0) break;
      current = holder->parent_id;
    }
    // Levels left beneath the parent. A parent directly under the root uses one; at full depth 0
    // is left, which admits layers but no group.
    remaining = max_group_depth - steps;
  }

  for (const engine::GroupItem& item : items) {
    if (item.kind == engine::GroupItemKind::kGroup) {
      if (auto fits = check_group_fits_depth(entries, item.id, remaining); !fits.ok()) return fail(fits.error());
    } else if (item.kind == engine::GroupItemKind::kAdjustment && parent != 0 &&
               std::find(tree.shared.begin(), tree.shared.end(), item.id) != tree.shared.end()) {
      return fail(shared_at_root_refusal);
    }
  }

  const DropTreeEntry* container = find_entry(entries, parent);
  if (container == nullptr) return fail(stack_changed_refusal);
  const std::span<const engine::GroupItem> children = container->children;
  const std::uint64_t n = children.size();
  // A drop into a group goes after its last child, at the top.
  std::uint64_t slot = n;
  if (position != DropPosition::into) {
    const auto found = std::find(children.begin(), children.end(), target);
    if (found == children.end()) return fail(stack_changed_refusal);
    const auto at = static_cast<std::uint64_t>(found - children.begin());
    // Higher indices lie higher in the stack, so "above" is the slot after the target and "below"
    // is the target's own slot.
    slot = position == DropPosition::above ? at + 1 : at;
  }
  // With children a, b, c, d and b dropped above d, slot is 4 and a, c, d remain, so index is 3.
  // Dropping b below c gives slot 2 and index 1, where b already lies.
  const std::uint64_t index = count_undragged_before(children.first(slot), items);
  // Refuses a drop when the dragged items already fill the places from index on, in whatever
  // order. The size test comes first, since items from another container could make that range run
  // past the end of children.
  if (items.size() + index <= n &&
      std::all_of(children.begin() + static_cast<std::ptrdiff_t>(index),
                  children.begin() + static_cast<std::ptrdiff_t>(index + items.size()),
                  [&](engine::GroupItem child) { return contains(items, child); })) {
    return fail(same_position_refusal);
  }
  return DropDestination{parent, index};
}

DropPosition drop_position_in_row(float row_min_y, float row_max_y, float y, bool group_row) {
  const float height = row_max_y - row_min_y;
  // Screen y grows downwards. In a group row from 100 to 140, y = 108 gives 0.2 and means above,
  // 120 gives into and 130 gives 0.75, already below. A row without height counts as 0, so above.
  const float rel = height > 0 ? (y - row_min_y) / height : 0.0f;
  if (group_row) {
    if (rel < 0.25f) return DropPosition::above;
    if (rel < 0.75f) return DropPosition::into;
    return DropPosition::below;
  }
  return rel < 0.5f ? DropPosition::above : DropPosition::below;
}

float drag_auto_scroll(float frame_time, float control_height, float clip_top, float clip_bottom, float hit_height,
                       float y) {
  // Capping the frame time at 0.05 keeps one slow frame from causing a large jump.
  const float step = std::min(frame_time, 0.05f);
  const float edge = std::min(0.9f * control_height, 0.22f * hit_height);
  // Positive near the top edge, negative near the bottom, and larger the further y goes past the
  // edge zone. With an edge of 27, clip_top 0, y = 7 and a step of 0.016, the result is 0.016 * 20
  // * 16 = 5.12.
  const float delta =
      step * (std::max(0.0f, clip_top + edge - y) - std::max(0.0f, y + edge - clip_bottom)) * 16.0f;
  return std::fabs(delta) > 0.01f ? delta : 0.0f;
}

DropTreeSnapshot snapshot_drop_tree(const engine::Document& document) {
  DropTreeSnapshot snapshot;
  const auto& tree = document.layers.groups;
  if (!tree) {
    DropTreeEntry root;
    for (const engine::LayerRecord& record : document.layers.records)
      root.children.push_back(engine::GroupItem{record.id, engine::GroupItemKind::kLayer});
    snapshot.entries.push_back(std::move(root));
    return snapshot;
  }
  // The root goes in first, followed by one entry per group, so nesting is found by looking up
  // child ids.
  snapshot.entries.push_back(DropTreeEntry{0, tree->roots});
  for (const engine::Group& group : tree->groups) snapshot.entries.push_back(DropTreeEntry{group.id, group.children});
  // Adjustments with target_layer_ids are listed as shared, which bars them from being dropped
  // into a group.
  for (const engine::Adjustment& adjustment : tree->adjustments)
    if (adjustment.body.target_layer_ids) snapshot.shared.push_back(adjustment.id);
  return snapshot;
}

std::vector<engine::GroupItem> dragged_items(const engine::Document& document, engine::GroupItem pressed) {
  if (pressed.kind == engine::GroupItemKind::kLayer) {
    // Pressing a selected layer drags the whole selection. An unselected layer, a group or an
    // adjustment is dragged alone.
    const std::vector<std::uint64_t> selected = engine::collect_selected_layer_ids(document);
    if (std::find(selected.begin(), selected.end(), pressed.id) != selected.end()) {
      std::vector<engine::GroupItem> items;
      for (std::uint64_t id : selected) items.push_back(engine::GroupItem{id, engine::GroupItemKind::kLayer});
      return items;
    }
  }
  return {pressed};
}

json::Value group_move_drop_arguments(std::span<const engine::GroupItem> items, const DropDestination& destination) {
  json::Value list = json::Value::array();
  for (const engine::GroupItem& item : items) {
    const char* kind = item.kind == engine::GroupItemKind::kGroup        ? "group"
                       : item.kind == engine::GroupItemKind::kAdjustment ? "adjustment"
                                                                          : "layer";
    list.push_back(json::Value{{"kind", kind}, {"id", item.id}});
  }
  json::Value args = json::Value::object();
  args["items"] = std::move(list);
  args["parent_id"] = destination.parent_id;
  // This index does not count the dragged items, so it must be applied to the child list without
  // them.
  args["index"] = destination.index;
  return args;
}

}  // namespace tavelu::desktop
