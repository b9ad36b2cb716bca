/*
 * Builds the JSON picture of a painting session from its document, tool, view and option state.
 * build_canvas_state_json assembles the whole object and calls the row, brush and selected-id
 * writers, which other code can also call alone. The functions take the session or document as
 * const and only read it. Values whose form writer can fail go through written_or_null, so one
 * unwritable value becomes null instead of losing the whole state.
 */
#include "application/session/canvas_state.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <string>

#include "application/creation/document_info_report.h"
#include "application/groups/group_tree_state.h"
#include "application/masks/raster_mask_json.h"
#include "application/session/canvas_state_sources.h"
#include "application/session/json_numbers.h"
#include "application/session/painting_session.h"
#include "application/transform/transform_state.h"
#include "application/workbench/sampling_state.h"
#include "engine/forms/brush_parameters.h"
#include "engine/forms/layer_metadata.h"
#include "engine/document/layer_links.h"
#include "engine/document/name_rules.h"
#include "engine/edits/layer_selection.h"
#include "engine/forms/view.h"
#include "engine/graph/blend_mode.h"

namespace tavelu::application {

namespace {


// The ids of the layer's link set, itself included; empty below two members
// or when the lookup fails.
json::Value link_set_json(const engine::Document& document, std::uint64_t id) {
  json::Value ids = json::Value::array();
  auto set = engine::linked_layer_ids(document.layers.records, id);
  // A layer linked to nothing but itself reports an empty array, not an array holding its own id.
  if (set.ok() && set->size() >= 2)
    for (std::uint64_t member : *set) ids.push_back(member);
  return ids;
}

json::Value layer_links_json(const engine::Document& document) {
  json::Value sets = json::Value::array();
  for (const std::vector<std::uint64_t>& set : engine::collect_layer_link_sets(document.layers.records))
    sets.push_back(json::Value(set));
  return sets;
}

json::Value movement_options_json(const PaintingSession& session) {
  return configuration::movement_preferences_to_json(current_movement_options(session));
}

// Scans the children of the groups and returns the first that holds the layer directly, so the
// answer is the immediate parent and not an outer group. The result is null both when the document
// has no group tree and when the layer is in no group. Each layer row repeats this scan.
json::Value parent_group_id(const engine::Document& document, std::uint64_t layer_id) {
  if (!document.layers.groups) return nullptr;
  // The kind is compared as well as the id, so an item of another kind with the same number is not
  // taken for the layer.
  for (const engine::Group& group : document.layers.groups->groups)
    for (const engine::GroupItem& item : group.children)
      if (item.kind == engine::GroupItemKind::kLayer && item.id == layer_id) return group.id;
  return nullptr;
}

// A colour text that is not UTF-8 cannot be written; the state still is.
json::Value written_or_null(Result<json::Value, json::Error> written) {
  return written.ok() ? std::move(written).value() : json::Value(nullptr);
}

}  // namespace

// Starts from what the brush's form writes, then sets the remaining keys one by one so readers
// need not know the form's defaults.
json::Value write_brush_parameters_json(const PaintingSession& session) {
  const engine::Parameters& brush = session.parameters;
  json::Value out = written_or_null(engine::write_value(brush));
  // A brush that cannot be written arrives here as null, which is returned as it is because the
  // keys below need an object to go into.
  if (!out.is_object()) return out;
  // 0.01 is meant as the decimal; every other spacing is its f32 widened.
  if (brush.spacing == 0.01f) {
    // Widening 0.01f would give about 0.00999999978, so the decimal is written as a double
    // literal.
    out["spacing"] = 0.01;
  } else if (std::isfinite(brush.spacing)) {
    // A spacing that is infinite or not a number reaches neither branch and keeps whatever the
    // form wrote.
    out["spacing"] = f32_value(brush.spacing);
  }
  // From here on the keys are assigned without a test: one the form left out is added, and one it
  // wrote is replaced by the value given here.
  out["minimum_opacity"] = f32_value(brush.minimum_opacity);
  out["flow"] = f32_value(brush.flow);
  out["opacity_mode"] = written_or_null(engine::write_value(brush.opacity_mode));
  out["tip_shape"] = written_or_null(engine::write_value(brush.tip_shape));
  out["tip_roundness"] = f32_value(brush.tip_roundness);
  out["tip_angle"] = f32_value(brush.tip_angle);
  out["tip_bitmap"] = written_or_null(engine::write_value(brush.tip_bitmap));
  out["texture"] = written_or_null(engine::write_value(brush.texture));
  out["texture_scale"] = brush.texture_scale;
  out["texture_depth"] = f32_value(brush.texture_depth);
  out["variation"] = written_or_null(engine::write_value(brush.variation));
  out["adaptive_stabilizer"] = brush.adaptive_stabilizer;
  out["pressure_curve"] = written_or_null(engine::write_value(brush.pressure_curve));
  out["symmetry"] = written_or_null(engine::write_value(brush.symmetry));
  out["symmetry_x"] = f32_value(brush.symmetry_x);
  out["symmetry_y"] = f32_value(brush.symmetry_y);
  return out;
}

// Records and rasters are parallel arrays, so the same index must be valid in both; neither access
// is bounds-checked.
json::Value write_layer_state_json(const PaintingSession& session, std::uint64_t index) {
  const engine::Document& document = session.document;
  const engine::LayerRecord& record = document.layers.records[index];
  json::Value link_set = link_set_json(document, record.id);
  const engine::Raster& raster = document.layers.rasters[index];
  const auto& visibility = document.compositing.installed.effective_visibility;
  const auto& selected = document.layers.selected_ids;
  json::Value row = json::Value::object();
  row["index"] = index;
  row["id"] = record.id;
  row["name"] = engine::layer_display_name(record.name, index);
  row["alpha_locked"] = record.alpha_locked;
  row["pixel_locked"] = record.pixel_locked;
  row["position_locked"] = record.position_locked;
  row["color_label"] = written_or_null(engine::write_value(record.color_label));
  row["visible"] = raster.visible != 0;
  // Stored opacity runs to 255 and is reported as a fraction: 255 gives 1.0 and 128 gives about
  // 0.502.
  row["opacity"] = f32_value(static_cast<float>(raster.opacity) / 255.0f);
  row["blend_mode"] = engine::blend_mode_name(raster.blend_mode);
  row["active"] = index == document.layers.active;
  // The active layer counts as selected even when its id is not in selected_ids, which keeps the
  // row in step with selected_layer_ids_json.
  row["selected"] =
      index == document.layers.active || std::find(selected.begin(), selected.end(), record.id) != selected.end();
  // The layer's own flag must be set as well as the computed one. An index beyond the end of the
  // computed list falls back to the own flag, so with an empty list effective_visible equals
  // visible.
  row["effective_visible"] = raster.visible != 0 && (index >= visibility.size() || visibility[index] != 0);
  row["parent_id"] = parent_group_id(document, record.id);
  row["linked_layer_ids"] = std::move(link_set);
  return row;
}

json::Value selected_layer_ids_json(const engine::Document& document) {
  json::Value ids = json::Value::array();
  for (std::uint64_t id : engine::collect_selected_layer_ids(document)) ids.push_back(id);
  return ids;
}

json::Value build_canvas_state_json(const PaintingSession& session) {
  const engine::Document& document = session.document;
  json::Value state = json::Value::object();
  state["document_info"] = build_document_info_json(document.document_info, document.width, document.height);
  state["revision"] = session.revision;
  state["width"] = document.width;
  state["height"] = document.height;
  state["dirty"] = document.modified;
  // This is an index into the layers array, whereas selected_layer_ids holds ids; the two must not
  // be compared directly.
  state["active_layer"] = document.layers.active;
  state["selected_layer_ids"] = selected_layer_ids_json(document);
  state["layer_links"] = layer_links_json(document);
  state["groups"] = build_group_tree_json(document);
  state["raster_masks"] = build_raster_mask_json(document);
  json::Value layers = json::Value::array();
  // Rows are appended in record order, so a row's position in the array equals its "index" value.
  for (std::uint64_t index = 0; index < document.layers.records.size(); ++index)
    layers.push_back(write_layer_state_json(session, index));
  state["layers"] = std::move(layers);
  state["selected_tool"] = session.selected_tool;
  state["tool_kind"] = written_or_null(engine::write_value(session.tool_kind));
  state["parameters"] = write_brush_parameters_json(session);
  state["view"] = written_or_null(engine::write_value(session.view));
  state["file"] = session.file_path ? json::Value(session.file_path->string()) : json::Value(nullptr);
  state["ui"] = session.ui;
  state["drawing"] = session.contact.drawing();
  // The two flags are independent: after one selection replaces another both are true, and after a
  // deselect only can_reselect is.
  state["selection"] = json::Value{{"active", document.selection.current != nullptr},
                                   {"can_reselect", document.selection.previous != nullptr}};
  // The options now in force are written beside the session's defaults, here and for movement
  // below, so a reader can tell an override from a default.
  state["selection_sampling"] = configuration::selection_sampling_to_json(current_selection_options(session));
  state["selection_defaults"] = configuration::selection_sampling_to_json(session.selection_defaults);
  state["last_transform"] = describe_transform_availability(document);
  state["movement_defaults"] = configuration::movement_preferences_to_json(session.movement_defaults);
  state["movement_options"] = movement_options_json(session);
  state["graph_enabled"] = document.compositing.graph.enabled;
  // Null means the display holds no render error; the key is written either way.
  state["render_error"] =
      document.display.render_error ? json::Value(*document.display.render_error) : json::Value(nullptr);
  return state;
}

}  // namespace tavelu::application
