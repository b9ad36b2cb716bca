#pragma once
// Compact text of a whole Composition, every field in declaration order.
// Stands in for the document-state forms' Composition writer until those
// forms land; the graph, layer entries and parameter records already use the
// forms' writers.

#include <string>

#include "common/json/text_writer.h"
#include "engine/document/composition.h"
#include "engine/forms/graph_json.h"

namespace tavelu::engine::fixtures {

inline void write_ids(json::ObjectWriter& object, std::string_view key, const std::vector<uint64_t>& ids) {
  object.add_unsigned_list(key, ids);
}

inline void write_group_items(std::string& out, const std::vector<GroupItem>& items) {
  json::ArrayWriter list(out);
  for (const GroupItem& item : items) {
    json::ArrayWriter pair(list.element());
    pair.add_unsigned(item.id);
    pair.add_unsigned(static_cast<uint64_t>(item.kind));
    pair.close();
  }
  list.close();
}

inline void write_adjustment(std::string& out, const Adjustment& adjustment) {
  const AdjustmentBody& body = adjustment.body;
  json::ObjectWriter object(out);
  object.add_unsigned("id", adjustment.id);
  object.add_string("name", body.name);
  object.add_bool("visible", body.visible);
  object.add_unsigned("opacity", body.opacity);
  object.add_string("node_type", body.node_type);
  object.add_unsigned("filter", body.filter);
  object.add_f32("amount", body.amount);
  if (body.levels) write_levels_text(*body.levels, object.key("levels"));
  if (body.curves) write_curves_text(*body.curves, object.key("curves"));
  if (body.hsl) write_hsl_text(*body.hsl, object.key("hsl"));
  if (body.quantization) write_quantization_text(*body.quantization, object.key("quantization"));
  if (body.target_layer_ids) write_ids(object, "target_layer_ids", *body.target_layer_ids);
  object.close();
}

inline void write_group_tree(std::string& out, const GroupTree& tree) {
  json::ObjectWriter object(out);
  object.add_unsigned("version", tree.version);
  write_group_items(object.key("roots"), tree.roots);
  json::ArrayWriter groups(object.key("groups"));
  for (const Group& group : tree.groups) {
    json::ObjectWriter record(groups.element());
    record.add_unsigned("id", group.id);
    record.add_string("name", group.name);
    record.add_bool("visible", group.visible);
    record.add_unsigned("opacity", group.opacity);
    record.add_unsigned("blend_mode", group.blend_mode);
    record.add_unsigned("compositing", static_cast<uint64_t>(group.compositing));
    write_group_items(record.key("children"), group.children);
    record.close();
  }
  groups.close();
  json::ArrayWriter adjustments(object.key("adjustments"));
  for (const Adjustment& adjustment : tree.adjustments) write_adjustment(adjustments.element(), adjustment);
  adjustments.close();
  object.add_unsigned("next_adjustment_id", tree.next_adjustment_id);
  object.close();
}

inline void write_selection_plane(json::ObjectWriter& object, std::string_view key, const SharedSelectionWire& wire) {
  if (!wire) {
    object.add_null(key);
    return;
  }
  json::ObjectWriter plane(object.key(key));
  plane.add_unsigned("width", wire->width);
  plane.add_unsigned("height", wire->height);
  plane.add_string("deflate_hex", wire->deflate_hex);
  plane.close();
}

inline std::string composition_text(const Composition& state) {
  std::string out;
  json::ObjectWriter root(out);
  {
    json::ObjectWriter masks(root.key("raster_masks"));
    masks.add_unsigned("target", static_cast<uint64_t>(state.raster_masks.target.kind));
    masks.add_unsigned("target_id", state.raster_masks.target.mask_id);
    json::ArrayWriter items(masks.key("items"));
    for (const MaskMetadata& item : state.raster_masks.items) {
      json::ObjectWriter record(items.element());
      record.add_unsigned("owner_kind", static_cast<uint64_t>(item.owner.kind));
      record.add_unsigned("owner_id", item.owner.id);
      record.add_unsigned("id", item.id);
      record.add_unsigned("feather_radius_px", item.feather_radius_px);
      record.add_bool("enabled", item.enabled);
      record.add_bool("linked", item.linked);
      record.add_unsigned("density", item.density);
      record.close();
    }
    items.close();
    masks.add_unsigned("next_id", state.raster_masks.next_id);
    masks.add_unsigned("version", state.raster_masks.version);
    masks.close();
  }
  if (state.last_transform) {
    json::ArrayWriter matrix(root.key("last_transform"));
    for (double value : state.last_transform->matrix) matrix.add_f64(value);
    for (double value : state.last_transform->denominator) matrix.add_f64(value);
    matrix.close();
  } else {
    root.add_null("last_transform");
  }
  write_compositing_graph_text(state.graph, root.key("graph"));
  write_composition_layers_text(state.layers, root.key("layers"));
  write_workflow_graph_text(state.workflow, root.key("workflow"));
  json::ArrayWriter records(root.key("layer_metadata"));
  for (const LayerRecord& layer : state.layer_metadata) {
    json::ObjectWriter record(records.element());
    record.add_string("name", layer.name);
    if (layer.links) {
      json::ObjectWriter links(record.key("links"));
      write_ids(links, "layer_ids", layer.links->layer_ids);
      links.add_unsigned("version", layer.links->version);
      links.close();
    } else {
      record.add_null("links");
    }
    record.add_unsigned("id", layer.id);
    record.add_bool("alpha_locked", layer.alpha_locked);
    record.add_bool("pixel_locked", layer.pixel_locked);
    record.add_bool("position_locked", layer.position_locked);
    record.add_unsigned("color_label", static_cast<uint64_t>(layer.color_label));
    record.close();
  }
  records.close();
  write_ids(root, "selected_layer_ids", state.selected_layer_ids);
  if (state.groups) {
    write_group_tree(root.key("groups"), *state.groups);
  } else {
    root.add_null("groups");
  }
  {
    const DocumentInfo& info = state.document_info;
    json::ObjectWriter object(root.key("document_info"));
    object.add_unsigned("resolution_ppi", info.resolution_ppi);
    object.add_bool("resolution_explicit", info.resolution_explicit);
    object.add_unsigned("initial_background", info.initial_background);
    object.close();
  }
  root.add_unsigned("next_layer_id", state.next_layer_id);
  root.add_unsigned("next_group_id", state.next_group_id);
  {
    json::ObjectWriter selection(root.key("selection"));
    write_selection_plane(selection, "current", state.selection.current);
    write_selection_plane(selection, "previous", state.selection.previous);
    selection.close();
  }
  root.close();
  return out;
}

}  // namespace tavelu::engine::fixtures
