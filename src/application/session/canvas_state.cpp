#include "application/session/canvas_state.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "application/creation/document_info_report.h"
#include "application/session/json_numbers.h"
#include "application/session/painting_session.h"
#include "application/session/tool_kind.h"
#include "engine/forms/brush_parameters.h"
#include "engine/forms/view.h"
#include "engine/graph/blend_mode.h"

namespace tavelu::application {

namespace {

constexpr std::array<std::string_view, 8> color_label_names = {"none",  "red",  "orange", "yellow",
                                                               "green", "blue", "violet", "gray"};

std::string layer_name(const engine::LayerRecord& record, std::uint64_t index) {
  if (!record.name.empty()) return record.name;
  char name[32];
  std::snprintf(name, sizeof name, "Layer %02llu", static_cast<unsigned long long>(index + 1));
  return name;
}

std::string_view color_label_name(engine::ColorLabel label) {
  const auto value = static_cast<std::size_t>(label);
  return value < color_label_names.size() ? color_label_names[value] : color_label_names[0];
}

// The ids of the layer's link set, itself included; empty below two members.
json::Value linked_layer_ids(const engine::LayerRecord& record) {
  json::Value ids = json::Value::array();
  if (record.links && record.links->layer_ids.size() >= 2)
    for (std::uint64_t id : record.links->layer_ids) ids.push_back(id);
  return ids;
}

json::Value parent_group_id(const engine::Document& document, std::uint64_t layer_id) {
  if (!document.layers.groups) return nullptr;
  for (const engine::Group& group : document.layers.groups->groups)
    for (const engine::GroupItem& item : group.children)
      if (item.kind == engine::GroupItemKind::kLayer && item.id == layer_id) return group.id;
  return nullptr;
}

json::Value selected_layer_ids(const engine::Document& document) {
  json::Value ids = json::Value::array();
  if (document.layers.selected_ids.empty()) {
    if (document.layers.active < document.layers.records.size())
      ids.push_back(document.layers.records[document.layers.active].id);
  } else {
    for (std::uint64_t id : document.layers.selected_ids) ids.push_back(id);
  }
  return ids;
}

// A colour text that is not UTF-8 cannot be written; the state still is.
json::Value written_or_null(Result<json::Value, json::Error> written) {
  return written.ok() ? std::move(written).value() : json::Value(nullptr);
}

}  // namespace

json::Value write_layer_state_json(const PaintingSession& session, std::uint64_t index) {
  const engine::Document& document = session.document;
  const engine::LayerRecord& record = document.layers.records[index];
  const engine::Raster& raster = document.layers.rasters[index];
  const auto& visibility = document.compositing.installed.effective_visibility;
  const auto& selected = document.layers.selected_ids;
  json::Value row = json::Value::object();
  row["index"] = index;
  row["id"] = record.id;
  row["name"] = layer_name(record, index);
  row["alpha_locked"] = record.alpha_locked;
  row["pixel_locked"] = record.pixel_locked;
  row["position_locked"] = record.position_locked;
  row["color_label"] = color_label_name(record.color_label);
  row["visible"] = raster.visible != 0;
  row["opacity"] = f32_value(static_cast<float>(raster.opacity) / 255.0f);
  row["blend_mode"] = engine::blend_mode_name(raster.blend_mode);
  row["active"] = index == document.layers.active;
  row["selected"] =
      index == document.layers.active || std::find(selected.begin(), selected.end(), record.id) != selected.end();
  row["effective_visible"] = raster.visible != 0 && (index >= visibility.size() || visibility[index] != 0);
  row["parent_id"] = parent_group_id(document, record.id);
  row["linked_layer_ids"] = linked_layer_ids(record);
  return row;
}

json::Value build_canvas_state_json(const PaintingSession& session) {
  const engine::Document& document = session.document;
  json::Value state = json::Value::object();
  state["document_info"] = build_document_info_json(document.document_info, document.width, document.height);
  state["revision"] = session.revision;
  state["width"] = document.width;
  state["height"] = document.height;
  state["dirty"] = document.modified;
  state["active_layer"] = document.layers.active;
  state["selected_layer_ids"] = selected_layer_ids(document);
  state["layer_links"] = nullptr;
  state["groups"] = nullptr;
  state["raster_masks"] = nullptr;
  json::Value layers = json::Value::array();
  for (std::uint64_t index = 0; index < document.layers.records.size(); ++index)
    layers.push_back(write_layer_state_json(session, index));
  state["layers"] = std::move(layers);
  state["selected_tool"] = session.selected_tool;
  state["tool_kind"] = tool_kind_name(session.tool_kind);
  state["parameters"] = written_or_null(engine::write_value(session.parameters));
  state["view"] = written_or_null(engine::write_value(session.view));
  state["file"] = session.file_path ? json::Value(session.file_path->string()) : json::Value(nullptr);
  state["ui"] = session.ui;
  state["drawing"] = session.contact.drawing();
  state["selection"] = json::Value{{"active", document.selection.current != nullptr},
                                   {"can_reselect", document.selection.previous != nullptr}};
  state["selection_sampling"] = nullptr;
  state["selection_defaults"] = nullptr;
  state["last_transform"] = nullptr;
  state["movement_defaults"] = nullptr;
  state["movement_options"] = nullptr;
  state["graph_enabled"] = document.compositing.graph.enabled;
  state["render_error"] =
      document.display.render_error ? json::Value(*document.display.render_error) : json::Value(nullptr);
  return state;
}

}  // namespace tavelu::application
