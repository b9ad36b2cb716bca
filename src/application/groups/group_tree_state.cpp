/*
 * Writes the document's layers, groups and adjustments as one JSON state with a flat list of
 * display rows. A walk over the effective tree yields the rows with their depth, parent and
 * inherited visibility; a builder for each item kind then looks the item up by id and adds its
 * fields to a common base. Those lookups rely on the rows coming from this same tree and document.
 * A failed walk or a failed write is turned into data, so the caller gets a state even then.
 */
#include "application/groups/group_tree_state.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "application/layers/layer_results.h"
#include "application/session/json_numbers.h"
#include "engine/document/document.h"
#include "engine/document/name_rules.h"
#include "engine/edits/group_merges.h"
#include "engine/forms/group_tree.h"
#include "engine/graph/blend_mode.h"
#include "engine/graph/filter_kind.h"
#include "engine/groups/display_rows.h"
#include "engine/groups/group_walks.h"
#include "engine/native_backend.h"

namespace tavelu::application {

namespace {

// A failed write becomes an empty array and its error is dropped, so one unwritable field does not
// cost the whole state.
json::Value written_or_empty(Result<json::Value, json::Error> written) {
  return written.ok() ? std::move(written).value() : json::Value::array();
}

// Maps the stored byte to 0..1: 255 gives 1.0 and 51 gives 0.2.
json::Value opacity_value(std::uint8_t opacity) { return f32_value(static_cast<float>(opacity) / 255.0f); }

// Null tells the reader that the installed compositing has no node for this id.
json::Value node_of(const std::map<std::uint64_t, std::uint32_t>& nodes, std::uint64_t id) {
  const auto found = nodes.find(id);
  return found != nodes.end() ? json::Value(found->second) : json::Value(nullptr);
}

// The ids under an item; empty when the walk fails.
json::Value ids_under(const engine::GroupTree& tree, std::uint64_t group_id, bool adjustments) {
  std::vector<std::uint64_t> ids;
  auto collected = adjustments ? engine::collect_item_adjustment_ids(tree, group_id, engine::GroupItemKind::kGroup, ids, 0)
                               : engine::collect_item_layer_ids(tree, group_id, engine::GroupItemKind::kGroup, ids, 0);
  // The walk may have added some ids before it failed; clearing them keeps a partial list from
  // passing as the full contents.
  if (!collected.ok()) ids.clear();
  return layer_ids_value(ids);
}

// The group query looks rows up by kind, id and parent_id and accepts unsigned ids alone, so a
// change to these fields has to be matched there.
json::Value row_base(const engine::DisplayRow& row, std::string_view kind) {
  return json::Value{{"kind", kind}, {"id", row.item.id}, {"parent_id", row.parent_id}, {"depth", row.depth}};
}

json::Value layer_row(const engine::Document& document, const engine::DisplayRow& row) {
  // The position found here also indexes the raster and the visibility entry. The search relies on
  // the row naming one of this document's layers.
  std::uint64_t index = 0;
  while (document.layers.records[index].id != row.item.id) ++index;
  const bool visible = document.layers.rasters[index].visible != 0;
  const auto& effective = document.compositing.installed.effective_visibility;
  json::Value out = row_base(row, "layer");
  out["index"] = index;
  out["name"] = engine::layer_display_name(document.layers.records[index].name, index);
  out["visible"] = visible;
  // When the installed visibility list is too short for this index, the layer's own flag decides:
  // with 3 entries, index 3 is reported as effectively visible if it is visible itself.
  out["effective_visible"] = visible && (index >= effective.size() || effective[index] != 0);
  return out;
}

json::Value group_row(const engine::Document& document, const engine::GroupTree& tree, const engine::DisplayRow& row) {
  const engine::Group& group = *engine::find_group(tree.groups, row.item.id).value();
  // Asked of the document and not of the tree; the refusal text goes out as merge_error to explain
  // a false mergeable.
  const auto mergeable = engine::check_group_merge_allowed(document, group.id);
  json::Value out = row_base(row, "group");
  out["name"] = group.name;
  out["visible"] = group.visible;
  // Combines the group's own flag with what the walk inherited, so a visible group inside a hidden
  // one reports false. Layers take this from the installed compositing instead.
  out["effective_visible"] = row.parent_visible && group.visible;
  out["opacity"] = opacity_value(group.opacity);
  out["blend_mode"] = engine::blend_mode_name(group.blend_mode);
  out["compositing"] = group.compositing == engine::GroupCompositing::kPassThrough ? "pass_through" : "isolated";
  out["children"] = written_or_empty(engine::write_value(group.children));
  out["layer_ids"] = ids_under(tree, group.id, false);
  out["adjustment_ids"] = ids_under(tree, group.id, true);
  out["item_count"] = group.children.size();
  out["node_id"] = node_of(document.compositing.installed.group_nodes, group.id);
  out["mergeable"] = mergeable.ok();
  out["merge_error"] = mergeable.ok() ? json::Value(nullptr) : json::Value(mergeable.error());
  return out;
}

json::Value adjustment_row(const engine::Document& document, const engine::GroupTree& tree,
                           const engine::DisplayRow& row) {
  const engine::Adjustment& adjustment = *engine::lookup_adjustment(tree.adjustments, row.item.id).value();
  const engine::AdjustmentBody& body = adjustment.body;
  const auto filters = engine::filter_kind_names();
  json::Value out = row_base(row, "adjustment");
  out["name"] = body.name;
  out["visible"] = body.visible;
  out["effective_visible"] = row.parent_visible && body.visible;
  out["opacity"] = opacity_value(body.opacity);
  out["node_type"] = body.node_type;
  // A filter number past the end of the name table is reported as null, which keeps the index in
  // range.
  out["filter"] = body.filter < filters.size() ? json::Value(filters[body.filter]) : json::Value(nullptr);
  out["amount"] = f32_value(body.amount);
  // The presence of the target list decides the scope, not its length: an empty list still gives
  // "targets".
  out["scope"] = body.target_layer_ids ? "targets" : "affect_below";
  // An absent list is written as an empty array too, so a reader needs "scope" to tell it from an
  // empty one.
  out["target_layer_ids"] = layer_ids_value(body.target_layer_ids.value_or(std::vector<std::uint64_t>{}));
  out["evaluation_order"] = body.target_layer_ids ? "ascending_controller_id" : "stack_position";
  out["node_id"] = node_of(document.compositing.installed.adjustment_nodes, adjustment.id);
  return out;
}

bool renders_pass_through(const engine::Document& document) {
  // Both capabilities are required, and having no backend counts as having neither.
  const engine::NativeBackend* backend = document.compositing.backend.get();
  return backend != nullptr && backend->supports_backdrop_mixing() && backend->supports_transparent_sources();
}

}  // namespace

json::Value build_group_tree_json(const engine::Document& document) {
  const engine::GroupTree tree = engine::effective_group_tree(document);
  std::vector<engine::DisplayRow> walked;
  // The status is held until the state is built: rows gathered before a failure are still
  // reported, with the message beside them.
  const auto walk = engine::walk_display_rows(tree, engine::layer_ids_of(document.layers.records), walked);
  json::Value groups = json::Value::array();
  json::Value rows = json::Value::array();
  for (const engine::DisplayRow& row : walked) {
    switch (row.item.kind) {
      case engine::GroupItemKind::kLayer:
        rows.push_back(layer_row(document, row));
        break;
      case engine::GroupItemKind::kGroup:
        groups.push_back(group_row(document, tree, row));
        // Copies the object just added to `groups`, so the two places agree and the merge check
        // and id walks run once for the group.
        rows.push_back(groups.back());
        break;
      case engine::GroupItemKind::kAdjustment:
        rows.push_back(adjustment_row(document, tree, row));
        break;
    }
  }
  json::Value state{{"version", tree.version},
                    {"roots", written_or_empty(engine::write_value(tree.roots))},
                    {"groups", std::move(groups)},
                    {"adjustments", written_or_empty(engine::write_value(tree.adjustments))},
                    {"next_adjustment_id", tree.next_adjustment_id},
                    {"rows", std::move(rows)},
                    {"pass_through_available", renders_pass_through(document)}};
  // The key exists after a failed walk alone, so its absence tells a reader that the walk
  // succeeded.
  if (!walk.ok()) state["tree_error"] = walk.error();
  return state;
}

}  // namespace tavelu::application
