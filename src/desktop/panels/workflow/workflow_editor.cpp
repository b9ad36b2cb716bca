/*
 * Draws the workflow graph through the callbacks of the node graph widget and edits the workflow's
 * nodes in place. show_workflow_graph_editor builds a callback object for one call and passes it
 * on with the nodes; the widget then asks it for headers, pins, menus and connections. Input pins
 * also carry the editor of their parameter, whose value lives in the node's JSON parameters. That
 * same JSON can be edited as a whole from the node menu, and both editors keep their texts in
 * state.json_texts.
 */
#include "desktop/panels/workflow/workflow_editor.h"

#include <string>

#include "common/text_key.h"
#include "desktop/panels/workflow/workflow_editor_model.h"
#include "desktop/panels/workflow/workflow_picker.h"
#include "desktop/panels/workflow/workflow_ports.h"
#include "i18n/tr.h"
#include "ui/widgets/schema_values.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;
using ui::node_graph::InPin;
using ui::node_graph::NodeIndex;
using ui::node_graph::NodeSlots;
using ui::node_graph::OutPin;
using ui::node_graph::PinLook;

// The pin's label: a placeholder's pattern translated, any other title
// looked up as it is.
std::string pin_label(const WorkflowPortEntry& entry, const std::string& english) {
  // The id is an argument, not part of the looked-up text, so one catalog pattern serves every
  // placeholder: "mask" reads "mask (Unavailable)" in English.
  if (placeholder_port(entry)) return i18n::tr_format("{} (Unavailable)", {entry.id});
  return tr(english).str();
}

void hover_text(const WorkflowPortEntry& entry) {
  // Tests the last submitted item, so this has to be called right after the pin's label.
  if (!ImGui::IsItemHovered()) return;
  const std::string text = pin_hover_text(entry);
  // Passed through "%s" so that a percent sign in the text is not read as a format.
  ImGui::SetTooltip("%s", static_cast<const char*>(tr(text)));
}

void weak_label(const char* text) {
  ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
  ImGui::TextUnformatted(text);
  ImGui::PopStyleColor();
}

// Holds references only, so the state, viewer and colours must outlive it. Whatever has to last
// beyond one frame belongs in those, not in this object.
class WorkflowEditorViewer final : public ui::node_graph::NodeGraphViewer {
 public:
  WorkflowEditorViewer(WorkflowEditorState& state, WorkflowGraphViewer& viewer, const WorkflowPinColours& colours)
      : state_(state), viewer_(viewer), colours_(colours) {}

  std::size_t inputs(NodeIndex node) override { return state_.nodes[node].inputs.size(); }
  std::size_t outputs(NodeIndex node) override { return state_.nodes[node].outputs.size(); }

  void show_header(NodeIndex node) override {
    const std::string header = workflow_node_header(state_.nodes[node], viewer_.catalogue, viewer_.last_run_result);
    ImGui::TextUnformatted(header.c_str());
  }

  PinLook show_input(InPin pin, std::span<const OutPin> sources) override {
    WorkflowEditorNode& node = state_.nodes[pin.node];
    // A copy, so the entry stays valid while the parameter editor below changes the node.
    const WorkflowPortEntry entry = node.inputs.at(pin.input);
    std::string label = pin_label(entry, input_pin_title(entry));
    // Added after translation, so the asterisk is not part of the text looked up.
    if (entry.required) label += " *";
    // The inputs of a node repeat the same checkbox label; the pin's index keeps their ids apart.
    ImGui::PushID(static_cast<int>(pin.input));
    ImGui::TextUnformatted(label.c_str());
    hover_text(entry);
    // The execution port carries no value to edit, so it gets a label only.
    if (entry.id != workflow_execution_port) show_parameter_area(pin.node, node, entry, !sources.empty());
    ImGui::PopID();
    return pin_look(entry);
  }

  PinLook show_output(OutPin pin, std::span<const InPin>) override {
    const WorkflowPortEntry& entry = state_.nodes[pin.node].outputs.at(pin.output);
    ImGui::TextUnformatted(pin_label(entry, output_pin_title(entry)).c_str());
    hover_text(entry);
    return pin_look(entry);
  }

  void connect(OutPin from, InPin to, NodeSlots&) override {
    // A returned text is the reason for a refusal and is left in viewer_.message. A connection
    // that succeeds does not clear an earlier message here.
    if (auto refusal = connect_workflow_ports(state_.nodes, from, to)) viewer_.message = std::move(*refusal);
  }

  bool has_node_menu(NodeIndex) override { return true; }

  void show_node_menu(NodeIndex node) override {
    const plugins::NodeTypeDescriptor* descriptor = find_node_descriptor(viewer_.catalogue, state_.nodes[node].type);
    // A node whose type is not in the catalogue loses only this submenu; its JSON can still be
    // edited and the node deleted.
    if (descriptor != nullptr && ImGui::BeginMenu(tr("Add Parameter"))) {
      show_add_parameter_menu(state_, node, *descriptor);
      ImGui::EndMenu();
    }
    if (ImGui::CollapsingHeader(tr("Parameters JSON"))) show_all_parameters_editor(state_, node);
    if (ImGui::Button(tr("Delete Node"))) {
      // Comes last because nothing may use the node's index once the node is gone.
      delete_workflow_node(state_, node);
      ImGui::CloseCurrentPopup();
    }
  }

  void current_transform(ui::node_graph::ViewTransform& view, const NodeSlots&) override {
    // Without a request the view is left as the user moved it. The flag is not cleared here, so
    // the view is fitted again on each call while it stays set.
    if (!viewer_.fit_requested) return;
    if (const auto box = workflow_graph_box(state_.nodes)) view = fit_graph_view(*box, viewer_.panel);
  }

 private:
  PinLook pin_look(const WorkflowPortEntry& entry) const {
    return PinLook{execution_pin(entry) ? colours_.text : colours_.accent};
  }

  void show_parameter_area(NodeIndex index, WorkflowEditorNode& node, const WorkflowPortEntry& entry, bool wired) {
    // A wire takes precedence over a stored value, which is neither shown nor changed here.
    if (wired) {
      weak_label(tr("Connected Value"));
      return;
    }
    bool in_use = entry.required;
    if (!entry.required) {
      // For an optional parameter, the presence of its key is the checkbox state; no separate flag
      // is kept.
      in_use = node.parameters.contains(entry.id);
      // Unticking erases the value and returns at once, or the default would be put back below.
      // Ticking falls through, so the default appears in the same frame; the value from before the
      // untick is not restored.
      if (ui::check_box(tr("Use This Parameter"), &in_use) && !in_use) {
        node.parameters.erase(entry.id);
        return;
      }
      if (!in_use) return;
    }
    // Merely showing a required, unwired parameter stores its default. Without this the lookup by
    // key in the next call would create a null value.
    if (!node.parameters.contains(entry.id)) node.parameters[entry.id] = ui::default_value_from_schema(entry.schema);
    ui::show_json_value_editor(ui::EditorId{index, entry.id}, entry.schema, node.parameters[entry.id],
                               state_.json_texts);
  }

  WorkflowEditorState& state_;
  WorkflowGraphViewer& viewer_;
  const WorkflowPinColours& colours_;
};

}  // namespace

ui::node_graph::NodeGraphStyle workflow_graph_style() {
  ui::node_graph::NodeGraphStyle style;
  style.layout = ui::node_graph::NodeLayout::columns;
  style.pin_placement = ui::node_graph::PinPlacement::outside;
  style.pin_margin = 4;
  return style;
}

std::string workflow_node_header(const WorkflowEditorNode& node, const application::NodeDescriptorMap& catalogue,
                                 const json::Value* last_run_result) {
  std::string header;
  // The prefix is joined on without a separator, so any space after it has to come from its own
  // text. A node with id 7 titled "Blur" and no prefix reads "Blur · #7".
  if (const std::string_view prefix = run_outcome_prefix(last_run_result, node.id); !prefix.empty())
    header = i18n::translate_string(std::string(prefix));
  if (const plugins::NodeTypeDescriptor* descriptor = find_node_descriptor(catalogue, node.type))
    header += workflow_node_title(*descriptor);
  else
    header += tr("Node Type Unavailable").view();
  return header + " \u00B7 #" + std::to_string(node.id);
}

ui::node_graph::NodeGraphResponse show_workflow_graph_editor(WorkflowEditorState& state,
                                                             const ui::node_graph::NodeGraphStyle& style, ImGuiID id,
                                                             WorkflowGraphViewer& viewer,
                                                             const WorkflowPinColours& colours) {
  WorkflowEditorViewer callbacks(state, viewer, colours);
  return ui::node_graph::show_node_graph(id, state.nodes, callbacks, style);
}

void show_add_parameter_menu(WorkflowEditorState& state, NodeIndex node,
                             const plugins::NodeTypeDescriptor& descriptor) {
  WorkflowEditorNode& value = state.nodes[node];
  for (const WorkflowPortEntry* entry : addable_parameter_entries(value, descriptor)) {
    // Two parameters may have the same title; the id keeps their buttons apart.
    ImGui::PushID(entry->id.c_str());
    const bool clicked = ImGui::Button(tr(entry->title));
    ImGui::PopID();
    if (clicked) {
      add_workflow_parameter(value, *entry);
      ImGui::CloseCurrentPopup();
      // The list was worked out before the parameter was added, so the loop stops here and the
      // next frame builds a new one.
      return;
    }
  }
}

void show_all_parameters_editor(WorkflowEditorState& state, NodeIndex node) {
  // Built once and shared by all nodes; it asks for an object and says nothing of its members, so
  // the types in the node's ports are not applied here.
  static const json::Value object_schema = json::Value{{"type", "object"}};
  // The name in the editor id separates this text from those of the single parameters, which use
  // the same node index with their port id.
  ui::show_json_value_editor(ui::EditorId{node, "all-parameters"}, object_schema, state.nodes[node].parameters,
                             state.json_texts);
}

}  // namespace tavelu::desktop
