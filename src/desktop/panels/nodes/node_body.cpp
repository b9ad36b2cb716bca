/*
 * Draws the controls inside one graph node and writes the edits back. The body takes one of three
 * paths: layer controls for a linked Layer node, a dedicated editor chosen by type id, or a form
 * generated from the type's parameters schema. Dedicated editors change the node's parameters in
 * place, while the form makes a round trip through JSON, so the node changes only when the edited
 * object reads back as a kind. The linked layer path leaves the node alone and queues an action in
 * the context, which the tab runs after the graph is drawn.
 */
#include "desktop/panels/nodes/node_body.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <imgui_internal.h>

#include "common/text_key.h"
#include "desktop/panels/nodes/curves_editor.h"
#include "desktop/panels/nodes/hsl_editor.h"
#include "desktop/panels/nodes/levels_editor.h"
#include "desktop/panels/nodes/editor_width.h"
#include "desktop/panels/nodes/plugin_text.h"
#include "desktop/panels/nodes/quantization_editor.h"
#include "desktop/panels/nodes/working_graph.h"
#include "engine/document/document.h"
#include "engine/forms/compositing_graph.h"
#include "ui/widgets/blend_mode_picker.h"
#include "ui/widgets/json_value_editor.h"
#include "ui/widgets/schema_values.h"
#include "ui/widgets/widget_memory.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop::nodes {
namespace {

using ui::node_graph::NodeIndex;

void weak_text(const char* english) {
  ImGui::PushStyleColor(ImGuiCol_Text, ui::weak_text_colour());
  push_editor_text_wrap();
  ImGui::TextUnformatted(compositing_text(english));
  ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
}

// Hashes the text and the slot through the ID stack, then XORs in the document identity times an
// odd constant, cut to 32 bits. The same slot in two documents therefore gets different editor
// ids, and identity 0 leaves the plain hash.
ImGuiID salted_id(const char* text, NodeIndex node, std::uint64_t identity) {
  ImGui::PushID(text);
  ImGui::PushID(static_cast<int>(node));
  const ImGuiID id = ImGui::GetID(static_cast<const void*>(nullptr)) ^ static_cast<ImGuiID>(identity * 0x9E3779B1u);
  ImGui::PopID();
  ImGui::PopID();
  return id;
}

// The document pointer is null while the graph has changed behind the tab, so 0 has to work as an
// identity here.
std::uint64_t identity_of(const NodesViewerContext& context) {
  return context.document != nullptr ? context.document->identity : 0;
}

// The controls are filled from the document's raster each frame, not from the node. Nothing is
// kept here between frames: a moved slider holds its new value only once the queued request has
// changed the layer.
void linked_layer_body(engine::Node& node, NodeIndex slot, NodesViewerContext& context) {
  const auto& layer = *node.kind.get_if<engine::NodeKind::Layer>();
  const engine::Document* document = context.document;
  // Both lists are indexed below, so the node's index has to fit both; a draft can still name a
  // layer that is gone.
  if (document == nullptr || layer.index >= document->layers.rasters.size() ||
      layer.index >= document->layers.records.size()) {
    weak_text(tr_key("Graph Changed Externally; Use Load Current"));
    return;
  }
  const engine::Raster& raster = document->layers.rasters[layer.index];
  const std::uint64_t layer_id = document->layers.records[layer.index].id;
  bool visible = raster.visible != 0;
  // The byte becomes 0 to 1 for the slider: 128 shows as about 0.502, and the request rounds 0.502
  // * 255 back to 128, so an untouched slider queues nothing.
  float opacity = static_cast<float>(raster.opacity) / 255.0f;
  std::uint32_t mode = raster.blend_mode;
  // Takes 45 percent of the node and at least 40 units, which leaves room for the labels on the
  // right; the layout scale is applied after the minimum.
  ImGui::PushItemWidth(std::max(0.45f * context.node_width, 40.0f) * ui::layout_scale());
  ImGui::Text("ID %llu", static_cast<unsigned long long>(layer_id));
  ui::check_box(compositing_text(tr_key("Visible")), &visible);
  ImGui::SliderFloat(compositing_text(tr_key("Opacity")), &opacity, 0.0f, 1.0f);
  ImGui::PopItemWidth();
  ui::BlendModePicker picker;
  picker.current = mode;
  picker.supported = context.blend_modes;
  picker.width = editor_available_width();
  if (auto chosen = ui::blend_mode_picker("node-layer-mode", slot, picker)) mode = *chosen;
  // The first values are the layer as it stands and the last three what the controls now say; an
  // action comes back only when they differ.
  if (auto request = linked_layer_request(layer_id, raster.visible != 0, raster.opacity, raster.blend_mode, visible,
                                          opacity, mode))
    context.pending_actions.push_back(std::move(*request));
  weak_text(tr_key("Right-click to insert a layer filter"));
}

// Returns true when an editor was drawn. False sends the caller to the generated form, also when
// the type id has an editor but the node holds another kind.
bool dedicated_editor(engine::Node& node, NodeIndex slot, const std::string& type, NodesViewerContext& context) {
  const std::uint64_t identity = identity_of(context);
  if (type == "compositing.hsl") {
    if (auto* hsl = node.kind.get_if<engine::NodeKind::Hsl>()) {
      hsl_editor(salted_id("hsl-node", slot, identity), hsl->hsl);
      return true;
    }
  } else if (type == "compositing.curves") {
    if (auto* curves = node.kind.get_if<engine::NodeKind::Curves>()) {
      const engine::NativeBackend* backend =
          context.document != nullptr ? context.document->compositing.backend.get() : nullptr;
      show_curves_editor(salted_id("curves-node", slot, identity), curves->curves, backend, context.contact_active,
                         context.histogram_result.get());
      return true;
    }
  } else if (type == "compositing.levels") {
    if (auto* levels = node.kind.get_if<engine::NodeKind::Levels>()) {
      show_levels_editor(salted_id("levels-node", slot, 0), levels->parameters, context.histogram_result.get());
      return true;
    }
  } else if (type == "compositing.threshold" || type == "compositing.posterize") {
    if (auto* quantization = node.kind.get_if<engine::NodeKind::Quantization>()) {
      quantization_editor(salted_id("quantization-node", slot, identity), quantization->quantization);
      return true;
    }
  }
  return false;
}

// A mode's id is its position in the name list. A value that is no string or no known name gives
// nothing, and the form then leaves it as it is.
std::optional<std::uint32_t> blend_mode_from_value(const json::Value& value) {
  if (!value.is_string()) return std::nullopt;
  const auto names = engine::blend_mode_names();
  for (std::uint32_t id = 0; id < names.size(); ++id)
    if (names[id] == value.get<std::string>()) return id;
  return std::nullopt;
}

// The lowest amount a filter accepts: 0 for invert and grayscale, -1 for the other filters and for
// kinds that are no filter.
double amount_floor(const engine::NodeKind& kind) {
  const auto* filter = kind.get_if<engine::NodeKind::Filter>();
  if (filter == nullptr) return -1.0;
  return filter->filter == engine::FilterKind::invert || filter->filter == engine::FilterKind::grayscale ? 0.0 : -1.0;
}

// Writes the kind to a JSON object, lets each schema property edit its member, and reads the
// object back into a kind. The node is replaced only at the very end, so each early return leaves
// it untouched.
void generated_form(engine::Node& node, NodeIndex slot, const plugins::NodeTypeDescriptor& type,
                    NodesViewerContext& context) {
  auto written = engine::write_value(node.kind);
  if (!written.ok() || !written.value().is_object()) return;
  json::Value object = std::move(written.value());
  // The kind name is held aside and put back after the fields, so a schema property called "kind"
  // cannot turn the node into another type.
  const json::Value kind_name = object["kind"];
  object.erase("kind");
  const std::string kind_text = kind_name.is_string() ? kind_name.get<std::string>() : std::string();

  const json::Value& schema = type.parameters_schema;
  // A schema that is no object is never searched; it yields end() like a schema without
  // properties, and the form has no fields.
  const auto properties = schema.is_object() ? schema.find("properties") : schema.end();
  if (properties != schema.end() && properties->is_object() && !properties->empty()) {
    // The text buffers are widget state, found by slot and key, so JSON text that does not parse
    // yet is still there in the next frame.
    auto& buffers = ui::widget_state<ui::JsonTextBuffers>(ImGui::GetID("node-json-buffers"));
    for (const auto& [key, property] : properties->items()) {
      // The field is only hidden: its value stays in the object and is read back unchanged.
      if (context.linked && kind_text == "blend" && key == "opacity") continue;
      const bool titled = property.is_object() && property.contains("title") && property["title"].is_string();
      const std::string label = titled ? property["title"].get<std::string>() : key;
      ImGui::TextUnformatted(translate_string(label).c_str());
      if (key == "index" && kind_text == "layer") {
        const json::Value& value = object[key];
        // The stored index counts from 0 and the labels from 1, so index 2 shows as "Layer 3". A
        // value that is no unsigned number counts as 0 and is written back as 0 below, even when
        // the list is not opened.
        std::uint64_t index = value.is_number_unsigned() ? value.get<std::uint64_t>() : 0;
        ImGui::PushID("layer");
        ImGui::PushID(static_cast<int>(slot));
        ImGui::SetNextItemWidth(editor_available_width());
        if (ImGui::BeginCombo("##index", tr_format("Layer {}", {index + 1}).c_str())) {
          // An index past the last layer still shows in the closed combo but matches no entry:
          // index 7 with three layers previews "Layer 8" and the list offers 1 to 3.
          for (std::uint64_t n = 1; n <= context.layer_count; ++n)
            if (ImGui::Selectable(tr_format("Layer {}", {n}).c_str(), n == index + 1)) index = n - 1;
          ImGui::EndCombo();
        }
        ImGui::PopID();
        ImGui::PopID();
        object[key] = index;
        continue;
      }
      if (key == "mode" && kind_text == "blend") {
        const auto mode = blend_mode_from_value(object[key]);
        if (!mode) continue;
        ui::BlendModePicker picker;
        picker.current = *mode;
        picker.supported = context.blend_modes;
        picker.width = editor_available_width();
        if (auto chosen = ui::blend_mode_picker("node-blend-mode", slot, picker))
          object[key] = std::string(engine::blend_mode_name(*chosen));
        continue;
      }
      if (key == "opacity" && kind_text == "mix") {
        // A value that is no number shows as 1 and is replaced only when the slider moves.
        float opacity = object[key].is_number() ? object[key].get<float>() : 1.0f;
        ImGui::BeginDisabled(!context.backdrop_mixing);
        ImGui::SetNextItemWidth(editor_available_width());
        ImGui::PushID(static_cast<int>(slot));
        if (ImGui::SliderFloat("##mix-opacity", &opacity, 0.0f, 1.0f)) object[key] = opacity;
        ImGui::PopID();
        ImGui::EndDisabled();
        // ImGui reports no hover over a disabled item unless this flag is given, and the tooltip
        // is wanted exactly then.
        if (!context.backdrop_mixing && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
          ImGui::SetTooltip("%s", static_cast<const char*>(compositing_text(
                                      tr_key("Backdrop mixing requires a compatible compositor."))));
        continue;
      }
      // A copy, because the minimum may be raised below and the descriptor's schema is shared by
      // the nodes of this type.
      json::Value editing = property;
      if (key == "amount" && kind_text == "filter" && editing.is_object()) {
        const double own = editing.contains("minimum") && editing["minimum"].is_number()
                               ? editing["minimum"].get<double>()
                               : -1.0;
        // The stricter of the two minimums wins: for invert, a schema minimum of -1 becomes 0,
        // while one of 0.2 stays. The filter asked is the one from before this frame's edits,
        // since the node is not replaced yet.
        editing["minimum"] = std::max(amount_floor(node.kind), own);
      }
      // A member missing from the object starts from the schema's default, taken after the minimum
      // was raised, so the editor has a value to show.
      if (!object.contains(key)) object[key] = ui::default_value_from_schema(editing);
      // Slot and key together keep the same field of two nodes, and two fields of one node, apart
      // in ImGui's ID stack.
      ImGui::PushID(static_cast<int>(slot));
      ImGui::PushID(key.c_str());
      const ui::EditorId editor{slot, key};
      ui::JsonEditorOptions options;
      options.integers = ui::IntegerStorage::unsigned_when_not_negative;
      options.text_follows_value = false;
      const ui::JsonEditorResult result = ui::show_json_value_editor(editor, editing, object[key], buffers, options);
      // The editor says "Incomplete JSON" in the frame of the edit; the note
      // stays, under the field, while the text still does not parse. Its
      // line is kept when the text parses, so the node never changes size.
      if (!result.incomplete_json && ui::schema_editor_kind(editing) == ui::SchemaEditorKind::json_text) {
        const ui::JsonTextBuffers::Buffer* text = buffers.find(editor);
        if (text != nullptr && !json::parse(text->text).ok())
          ui::show_incomplete_json_note(true);
        else
          ImGui::Dummy(ImVec2(1.0f, ImGui::GetTextLineHeight()));
      }
      ImGui::PopID();
      ImGui::PopID();
    }
  }

  object["kind"] = kind_name;
  // Values that do not form a valid kind are dropped here and the node keeps its last valid one.
  auto read = engine::read_value<engine::NodeKind>(object);
  if (!read.ok()) return;
  engine::NodeKind next = std::move(read.value());
  // This pointer looks into the node's current kind, so the comparison must come before the move
  // assignment that ends the function.
  const auto* before = node.kind.get_if<engine::NodeKind::Filter>();
  if (auto* after = next.get_if<engine::NodeKind::Filter>(); before != nullptr && after != nullptr &&
                                                             before->filter != after->filter) {
    // A newly chosen filter starts from its own amount, whatever the amount field held: going from
    // grayscale at 0.4 to invert gives 1, and to a filter other than these two gives 0.
    after->amount =
        after->filter == engine::FilterKind::invert || after->filter == engine::FilterKind::grayscale ? 1.0f : 0.0f;
  }
  node.kind = std::move(next);
}

}  // namespace

std::optional<Action> linked_layer_request(std::uint64_t layer_id, bool visible, std::uint8_t opacity_byte,
                                           std::uint32_t blend_mode, bool new_visible, float new_opacity,
                                           std::uint32_t new_blend_mode) {
  // Compares in bytes so that float noise is no edit: 0.5 gives 127.5, which rounds to 128, and a
  // layer already at 128 counts as unchanged.
  const double scaled = std::round(static_cast<double>(new_opacity) * 255.0);
  // Converting a value outside the byte's range would be undefined, so it is clamped first; NaN
  // and infinity compare as 0.
  const double byte = std::isfinite(scaled) ? std::clamp(scaled, 0.0, 255.0) : 0.0;
  const bool changed = new_visible != visible || static_cast<std::uint8_t>(byte) != opacity_byte ||
                       new_blend_mode != blend_mode;
  if (!changed) return std::nullopt;
  json::Value args = json::Value::object();
  args["layer_id"] = layer_id;
  args["visible"] = new_visible;
  // The request carries the fraction and not the rounded byte. JSON has no NaN or infinity, so
  // those go out as null.
  args["opacity"] = std::isfinite(new_opacity) ? json::Value(static_cast<double>(new_opacity)) : json::Value();
  args["blend_mode"] = std::string(engine::blend_mode_name(new_blend_mode));
  return Action{"layer.set", std::move(args), std::nullopt};
}

void show_node_parameter_body(WorkingGraph& graph, NodeIndex slot, NodesViewerContext& context) {
  engine::Node& node = graph[slot];
  ImGui::PushID(static_cast<int>(slot));
  ImGui::BeginGroup();
  const BodyRegion region(context.node_width * ui::layout_scale());
  // An empty item of full width keeps the group from becoming narrower than the node when its
  // controls are small.
  ImGui::Dummy(ImVec2(context.node_width * ui::layout_scale(), 0.0f));
  ImGui::PushItemWidth(context.node_width * ui::layout_scale());
  push_editor_text_wrap();
  // In a free graph a Layer node goes the other way, and its index is edited by the generated
  // form's combo.
  if (context.linked && node.kind.is<engine::NodeKind::Layer>()) {
    linked_layer_body(node, slot, context);
  } else {
    const plugins::NodeTypeDescriptor* type = nullptr;
    // Both a node without a type and a type absent from the map leave the pointer null and show
    // the warning instead of controls.
    if (node.node_type && context.node_types != nullptr) {
      if (const auto found = context.node_types->find(*node.node_type); found != context.node_types->end())
        type = &found->second;
    }
    if (type == nullptr) {
      ImGui::PushStyleColor(ImGuiCol_Text, ui::widget_style().warning_text);
      ImGui::TextUnformatted(compositing_text(tr_key("Node Definition Unavailable")));
      ImGui::PopStyleColor();
    } else if (!dedicated_editor(node, slot, type->id, context)) {
      generated_form(node, slot, *type, context);
      if (node.kind.is<engine::NodeKind::Output>()) weak_text(tr_key("Canvas and Export Use This Output"));
    }
  }
  // The pops mirror the pushes above, and both branches reach them; a return added in between
  // would leave ImGui's stacks unbalanced.
  ImGui::PopTextWrapPos();
  ImGui::PopItemWidth();
  ImGui::EndGroup();
  ImGui::PopID();
}

}  // namespace tavelu::desktop::nodes
