/*
 * Builds menu entries and move arguments from layer ids, leaving the document unchanged. The entry
 * builders turn ids into positions in the layer list to test layer state and fetch labels. The
 * move works on the group tree as JSON instead, where rows are found by id and kind together. An
 * id that matches no layer costs a tooltip line, disables the Liquify entry or leaves the move
 * without a result.
 */
#include "desktop/panels/layers/shared_entries.h"

#include <algorithm>

#include "application/groups/group_tree_state.h"
#include "common/text_key.h"
#include "desktop/panels/layers/layer_labels.h"
#include "engine/document/document.h"

namespace tavelu::desktop {

namespace {

std::optional<std::uint64_t> position_of(const engine::Document& document, std::uint64_t id) {
  const auto& records = document.layers.records;
  for (std::size_t i = 0; i < records.size(); ++i)
    if (records[i].id == id) return i;
  return std::nullopt;
}

// Ids without a layer are skipped, so there may be fewer lines than ids.
std::vector<std::string> label_lines(const engine::Document& document, std::span<const std::uint64_t> ids) {
  std::vector<std::string> lines;
  for (std::uint64_t id : ids)
    if (const auto position = position_of(document, id)) lines.push_back(layer_display_label(document, *position));
  return lines;
}

json::Value id_list(std::span<const std::uint64_t> ids) {
  json::Value list = json::Value::array();
  for (std::uint64_t id : ids) list.push_back(id);
  return list;
}

// A negative, fractional or text value gives nothing, just like a missing key, so callers need no
// type checks of their own.
std::optional<std::uint64_t> unsigned_member(const json::Value& object, std::string_view key) {
  if (!object.is_object()) return std::nullopt;
  const auto found = object.find(key);
  if (found == object.end() || !found->is_number_unsigned()) return std::nullopt;
  return found->get<std::uint64_t>();
}

// An empty optional never equals a number, so an item without a usable id fails here as well.
bool is_layer_item(const json::Value& item, std::uint64_t id) {
  return item.is_object() && item.contains("kind") && item["kind"] == "layer" && unsigned_member(item, "id") == id;
}

}  // namespace

MenuEntryModel layer_alpha_selection_entry(const engine::Document& document, bool contact_idle, bool pointer_held,
                                           std::string label, std::span<const std::uint64_t> layer_ids) {
  MenuEntryModel entry;
  entry.label = std::move(label);
  entry.wraps = true;
  entry.enabled = !layer_ids.empty() && contact_idle && !pointer_held;
  entry.tooltip = tr_key("Use raw layer transparency as a selection without changing the painting layer.");
  entry.tooltip_lines = label_lines(document, layer_ids);
  entry.request = Action{"selection.layer_alpha", json::Value{{"layer_ids", id_list(layer_ids)}}, std::nullopt};
  return entry;
}

MenuEntryModel liquify_open_entry(const engine::Document& document, std::string label,
                                  std::span<const std::uint64_t> layer_ids) {
  MenuEntryModel entry;
  entry.label = std::move(label);
  entry.wraps = true;
  bool usable = !layer_ids.empty() && !document.layers.records.empty();
  for (std::uint64_t id : layer_ids) {
    const auto position = position_of(document, id);
    if (!position) {
      usable = false;
      break;
    }
    const engine::LayerRecord& record = document.layers.records[*position];
    // Records and rasters run in parallel, so one position serves both. The layer's own flag and
    // its effective visibility are separate tests, and the first layer that fails any of them
    // disables the entry for the whole list.
    if (document.layers.rasters[*position].visible == 0 || !engine::layer_effectively_visible(document, *position) ||
        record.pixel_locked || record.position_locked) {
      usable = false;
      break;
    }
  }
  entry.enabled = usable;
  if (usable) {
    entry.tooltip_lines = label_lines(document, layer_ids);
  } else {
    entry.tooltip = tr_key("Show the target layers and unlock pixels and position to use Liquify.");
    entry.tooltip_when_disabled = true;
  }
  // Filled in for a disabled entry too; only the enabled flag tells the two apart.
  entry.request = Action{"canvas.liquify.open", json::Value{{"layer_ids", id_list(layer_ids)}}, std::nullopt};
  return entry;
}

json::Value layer_entries_json(std::span<const std::uint64_t> layer_ids) {
  json::Value entries = json::Value::array();
  for (std::uint64_t id : layer_ids) entries.push_back(json::Value{{"kind", "layer"}, {"id", id}});
  return entries;
}

// To go on after a hit, pass its position plus one; a cursor at or past the end finds nothing.
std::optional<std::size_t> find_entry_with_id(const json::Value& list, std::size_t cursor, std::uint64_t id) {
  if (!list.is_array()) return std::nullopt;
  for (std::size_t i = cursor; i < list.size(); ++i)
    if (unsigned_member(list[i], "id") == id) return i;
  return std::nullopt;
}

std::vector<std::size_t> collect_layer_entry_positions(const json::Value& list,
                                                       std::span<const std::uint64_t> layer_ids) {
  std::vector<std::size_t> positions;
  if (!list.is_array()) return positions;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const json::Value& entry = list[i];
    if (!entry.is_object() || !entry.contains("kind") || entry["kind"] != "layer") continue;
    const auto id = unsigned_member(entry, "id");
    if (id && std::find(layer_ids.begin(), layer_ids.end(), *id) != layer_ids.end()) positions.push_back(i);
  }
  return positions;
}

// Looks up each layer's row to find the one parent they share, then finds the layers among that
// parent's children and shifts the lowest position by one.
std::optional<json::Value> group_move_arguments(const engine::Document& document,
                                                std::span<const std::uint64_t> layer_ids, bool up) {
  const json::Value tree = application::build_group_tree_json(document);
  if (!tree.is_object() || !tree.contains("rows") || !tree["rows"].is_array() || layer_ids.empty()) return std::nullopt;
  const json::Value& rows = tree["rows"];
  std::optional<std::uint64_t> parent;
  for (std::uint64_t id : layer_ids) {
    // The first row of a layer with that id; rows of groups may share it.
    std::optional<std::size_t> row = find_entry_with_id(rows, 0, id);
    while (row && !is_layer_item(rows[*row], id)) row = find_entry_with_id(rows, *row + 1, id);
    if (!row) return std::nullopt;
    const auto row_parent = unsigned_member(rows[*row], "parent_id");
    // The first layer sets the parent and each later one must match it, so layers from different
    // groups cannot be moved together.
    if (!row_parent || (parent && *parent != *row_parent)) return std::nullopt;
    parent = row_parent;
  }
  const json::Value* siblings = nullptr;
  // Parent id 0 stands for the top level, whose children are listed under "roots" and not in a
  // group.
  if (*parent == 0) {
    if (tree.contains("roots")) siblings = &tree["roots"];
  } else if (tree.contains("groups")) {
    if (const auto group = find_entry_with_id(tree["groups"], 0, *parent); group && tree["groups"][*group].contains("children"))
      siblings = &tree["groups"][*group]["children"];
  }
  if (siblings == nullptr || !siblings->is_array()) return std::nullopt;
  const std::vector<std::size_t> positions = collect_layer_entry_positions(*siblings, layer_ids);
  // Each layer must appear exactly once among the siblings. A repeated id fails here: ids 5 and 5
  // match one position, not two. Equal sizes also ensure that the minimum below is taken over a
  // non-empty list.
  if (positions.size() != layer_ids.size()) return std::nullopt;
  const std::uint64_t lowest = *std::min_element(positions.begin(), positions.end());
  const std::uint64_t count = siblings->size();
  std::uint64_t index = 0;
  if (up) {
    // With four siblings, layers at 1 and 2 give 1 + 2 = 3, below 4, so they move to index 2.
    // Layers at 2 and 3 give 4 and are already at the end.
    if (lowest + layer_ids.size() >= count) return std::nullopt;
    index = lowest + 1;
  } else {
    // Tested before the subtraction, which would wrap around for an unsigned 0.
    if (lowest == 0) return std::nullopt;
    index = lowest - 1;
  }
  return json::Value{{"items", layer_entries_json(layer_ids)}, {"parent_id", *parent}, {"index", index}};
}

}  // namespace tavelu::desktop
