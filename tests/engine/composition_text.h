#pragma once
// Compact text of a whole Composition, every field in declaration order.
// Stands in for the document-state forms' Composition writer until it lands;
// every record that has its form already goes through the forms' writers,
// only the group tree, the mask state and the selection are written here.

#include <string>
#include <vector>

#include "common/json/emitter.h"
#include "engine/document/composition.h"
#include "engine/forms/adjustments.h"
#include "engine/forms/compositing_graph.h"
#include "engine/forms/document_info.h"
#include "engine/forms/layer_metadata.h"
#include "engine/forms/stored_transform.h"
#include "engine/forms/workflow_graph.h"

namespace tavelu::engine::fixtures {

using TextEmitter = json::TextEmitter<json::StringSink>;

inline TextEmitter& key(TextEmitter& out, std::string_view name) {
  out.key(name);
  return out;
}

template <typename R>
void emit_form(TextEmitter& out, const R& record) {
  forms_detail::emit<R, TextEmitter>(out, record);
}

inline void emit_ids(TextEmitter& out, const std::vector<uint64_t>& ids) {
  out.begin_array();
  for (uint64_t id : ids) out.unsigned_integer(id);
  out.end_array();
}

inline void emit_items(TextEmitter& out, const std::vector<GroupItem>& items) {
  out.begin_array();
  for (const GroupItem& item : items) {
    out.begin_array();
    out.unsigned_integer(item.id);
    out.unsigned_integer(static_cast<uint64_t>(item.kind));
    out.end_array();
  }
  out.end_array();
}

inline void emit_adjustment(TextEmitter& out, const Adjustment& adjustment) {
  const AdjustmentBody& body = adjustment.body;
  out.begin_object();
  key(out, "id").unsigned_integer(adjustment.id);
  key(out, "name").string(body.name);
  key(out, "visible").boolean(body.visible);
  key(out, "opacity").unsigned_integer(body.opacity);
  key(out, "node_type").string(body.node_type);
  key(out, "filter").unsigned_integer(body.filter);
  key(out, "amount").f32(body.amount);
  if (body.levels) {
    out.key("levels");
    emit_form(out, *body.levels);
  }
  if (body.curves) {
    out.key("curves");
    emit_form(out, *body.curves);
  }
  if (body.hsl) {
    out.key("hsl");
    emit_form(out, *body.hsl);
  }
  if (body.quantization) {
    out.key("quantization");
    emit_form(out, *body.quantization);
  }
  if (body.target_layer_ids) {
    out.key("target_layer_ids");
    emit_ids(out, *body.target_layer_ids);
  }
  out.end_object();
}

inline void emit_tree(TextEmitter& out, const GroupTree& tree) {
  out.begin_object();
  key(out, "version").unsigned_integer(tree.version);
  out.key("roots");
  emit_items(out, tree.roots);
  key(out, "groups").begin_array();
  for (const Group& group : tree.groups) {
    out.begin_object();
    key(out, "id").unsigned_integer(group.id);
    key(out, "name").string(group.name);
    key(out, "visible").boolean(group.visible);
    key(out, "opacity").unsigned_integer(group.opacity);
    key(out, "blend_mode").unsigned_integer(group.blend_mode);
    key(out, "compositing").unsigned_integer(static_cast<uint64_t>(group.compositing));
    out.key("children");
    emit_items(out, group.children);
    out.end_object();
  }
  out.end_array();
  key(out, "adjustments").begin_array();
  for (const Adjustment& adjustment : tree.adjustments) emit_adjustment(out, adjustment);
  out.end_array();
  key(out, "next_adjustment_id").unsigned_integer(tree.next_adjustment_id);
  out.end_object();
}

inline void emit_masks(TextEmitter& out, const MaskState& masks) {
  out.begin_object();
  key(out, "target").unsigned_integer(static_cast<uint64_t>(masks.target.kind));
  key(out, "target_id").unsigned_integer(masks.target.mask_id);
  key(out, "items").begin_array();
  for (const MaskMetadata& item : masks.items) {
    out.begin_object();
    key(out, "owner_kind").unsigned_integer(static_cast<uint64_t>(item.owner.kind));
    key(out, "owner_id").unsigned_integer(item.owner.id);
    key(out, "id").unsigned_integer(item.id);
    key(out, "feather_radius_px").unsigned_integer(item.feather_radius_px);
    key(out, "enabled").boolean(item.enabled);
    key(out, "linked").boolean(item.linked);
    key(out, "density").unsigned_integer(item.density);
    out.end_object();
  }
  out.end_array();
  key(out, "next_id").unsigned_integer(masks.next_id);
  key(out, "version").unsigned_integer(masks.version);
  out.end_object();
}

inline void emit_plane(TextEmitter& out, const SharedSelectionWire& wire) {
  if (!wire) {
    out.null();
    return;
  }
  out.begin_object();
  key(out, "width").unsigned_integer(wire->width);
  key(out, "height").unsigned_integer(wire->height);
  key(out, "deflate_hex").string(wire->deflate_hex);
  out.end_object();
}

inline std::string composition_text(const Composition& state) {
  std::string text;
  json::StringSink sink{text};
  TextEmitter out(sink);
  out.begin_object();
  out.key("raster_masks");
  emit_masks(out, state.raster_masks);
  out.key("last_transform");
  emit_form(out, state.last_transform);
  out.key("graph");
  emit_form(out, state.graph);
  out.key("layers");
  emit_form(out, LayerCompositions(state.layers));
  out.key("workflow");
  emit_form(out, state.workflow);
  out.key("layer_metadata");
  emit_form(out, state.layer_metadata);
  out.key("selected_layer_ids");
  emit_ids(out, state.selected_layer_ids);
  out.key("groups");
  if (state.groups) {
    emit_tree(out, *state.groups);
  } else {
    out.null();
  }
  out.key("document_info");
  emit_form(out, state.document_info);
  key(out, "next_layer_id").unsigned_integer(state.next_layer_id);
  key(out, "next_group_id").unsigned_integer(state.next_group_id);
  key(out, "selection").begin_object();
  out.key("current");
  emit_plane(out, state.selection.current);
  out.key("previous");
  emit_plane(out, state.selection.previous);
  out.end_object();
  out.end_object();
  return text;
}

}  // namespace tavelu::engine::fixtures
