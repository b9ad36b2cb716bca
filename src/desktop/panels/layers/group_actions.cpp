/*
 * Builds the menu entries for one layer group: its actions, and the list of places it can be moved
 * to. Nothing is carried out here; each entry pairs a label and an enabled state with a prepared
 * request. The states come from the document and the queried groups passed in, so the entries
 * describe that moment only. The move list follows parent links both to name each target and to
 * exclude the group's own descendants.
 */
#include "desktop/panels/layers/group_actions.h"

#include "common/text_key.h"
#include "desktop/panels/layers/mask_section.h"
#include "desktop/panels/layers/requests.h"
#include "engine/document/document.h"

namespace tavelu::desktop {

namespace {

// The tooltip also shows on a disabled entry, which lets the entry explain why it cannot be used.
MenuEntryModel button(const char* label, bool enabled, Action request, std::string tooltip = {}) {
  MenuEntryModel entry;
  entry.label = label;
  entry.enabled = enabled;
  entry.request = std::move(request);
  entry.tooltip = std::move(tooltip);
  entry.tooltip_when_disabled = true;
  return entry;
}

}  // namespace

std::vector<MenuEntryModel> group_actions_menu(const engine::Document& document, const QueryGroup& group,
                                               const GroupActionFacts& facts) {
  const json::Value id{{"group_id", group.id}};
  const std::size_t layer_count = document.layers.records.size();
  const std::size_t adjustment_count = document.layers.groups ? document.layers.groups->adjustments.size() : 0;
  std::vector<MenuEntryModel> entries;
  if (facts.liquify_registered)
    entries.push_back(liquify_open_entry(document, tr_key("Liquify Entire Group…"), group.layer_ids));
  entries.push_back(layer_alpha_selection_entry(document, facts.contact_idle, facts.pointer_held,
                                                tr_key("Select Group Pixels"), group.layer_ids));
  entries.push_back(button(tr_key("New Layer in Group"), true, new_action_request("layer.add", {{"parent_id", group.id}})));
  // Layers and adjustments are each limited to 16 after the copy. With 10 layers a group of 6 can
  // be duplicated, but with 14 layers a group of 3 would make 17.
  entries.push_back(button(tr_key("Duplicate Group"),
                           layer_count + group.layer_ids.size() <= 16 &&
                               adjustment_count + group.adjustment_ids.size() <= 16,
                           new_action_request("group.duplicate", id)));
  entries.push_back(button(tr_key("Merge Group"), group.mergeable, new_action_request("group.merge", id),
                           group.merge_error.value_or(std::string())));
  // Ungrouping would leave a mask owned by the group without its owner, so the entry is disabled
  // and the tooltip says to remove the mask first.
  const bool own_mask = find_owner_mask(document, {engine::MaskOwnerKind::kGroup, group.id}) != nullptr;
  entries.push_back(button(tr_key("Ungroup"), !own_mask, new_action_request("group.ungroup", id),
                           own_mask ? tr_key("This group has its own mask. Remove that mask before ungrouping.")
                                    : tr_key("Keep the contents and their masks. Removing the group can change the appearance.")));
  // The strict comparison keeps at least one layer in the document: a group holding 5 of 5 layers
  // cannot be deleted.
  entries.push_back(button(tr_key("Delete Group and Contents"), group.layer_ids.size() < layer_count,
                           new_action_request("group.delete", id)));
  return entries;
}

namespace {

// Parent links walked at most.
constexpr int path_limit = 16;

// The returned pointer points into the vector and is valid only while that vector stays unchanged.
// An unknown id gives null.
const QueryGroup* find_group(const std::vector<QueryGroup>& groups, std::uint64_t id) {
  for (const QueryGroup& group : groups)
    if (group.id == id) return &group;
  return nullptr;
}

// Climbs from the group towards the root and puts each parent's name in front, giving for example
// "A / B / C". A missing parent ends the path early.
std::string group_path(const std::vector<QueryGroup>& groups, const QueryGroup& group) {
  std::string path = group.name;
  const QueryGroup* at = &group;
  for (int step = 0; step < path_limit && at->parent_id != 0; ++step) {
    at = find_group(groups, at->parent_id);
    if (at == nullptr) break;
    path = at->name + " / " + path;
  }
  return path;
}

// Whether `ancestor` is among the parents of `group`.
bool descends_from(const std::vector<QueryGroup>& groups, const QueryGroup& group, std::uint64_t ancestor) {
  // The group itself is not tested, so a caller that must also exclude it has to compare the ids.
  const QueryGroup* at = &group;
  for (int step = 0; step < path_limit && at->parent_id != 0; ++step) {
    if (at->parent_id == ancestor) return true;
    at = find_group(groups, at->parent_id);
    if (at == nullptr) return false;
  }
  return false;
}

Action move_request(std::uint64_t moved, std::uint64_t parent, std::size_t index) {
  return new_action_request("group.move", json::Value{{"items", {{{"kind", "group"}, {"id", moved}}}},
                                                      {"parent_id", parent},
                                                      {"index", index}});
}

}  // namespace

std::vector<MenuEntryModel> move_to_group_entries(const std::vector<QueryGroup>& groups, std::size_t root_count,
                                                  std::uint64_t moved) {
  const QueryGroup* self = find_group(groups, moved);
  const std::uint64_t current_parent = self != nullptr ? self->parent_id : 0;
  std::vector<MenuEntryModel> entries;
  // The index is the current number of root items, which places the group after the last one. The
  // entry is disabled when the group is already at the root or its id is not found.
  entries.push_back(button(tr_key("Root Stack"), current_parent != 0, move_request(moved, 0, root_count)));
  for (const QueryGroup& group : groups) {
    // Rules out the group itself, its present parent and its own descendants, since moving it into
    // one of those would make it contain itself.
    const bool enabled = group.id != moved && group.id != current_parent && !descends_from(groups, group, moved);
    MenuEntryModel entry = button("", enabled, move_request(moved, group.id, group.children.size()));
    entry.label = group_path(groups, group);
    // These entries have no tooltip text, so the setting made by the helper is turned off again.
    entry.tooltip_when_disabled = false;
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace tavelu::desktop
