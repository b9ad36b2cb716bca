/*
 * Finds node types by a search text and turns a picked one into a node of the editor's model.
 * picker_entries matches the filter against picker_search_text, which is built from the titles of
 * workflow_node_title. add_picked_node then derives everything from the descriptor: the free id
 * sets the grid place, and the parameters decide which inputs the node lists.
 */
#include "desktop/panels/workflow/workflow_picker.h"

#include <algorithm>
#include <set>
#include <variant>

#include "desktop/commands/action_titles.h"
#include "desktop/panels/workflow/workflow_ports.h"
#include "i18n/labels.h"
#include "i18n/thread_translation.h"
#include "ui/widgets/schema_values.h"

namespace tavelu::desktop {

namespace {

// Changes the letters A to Z alone. The bytes of other UTF-8 characters pass unaltered, so
// Chinese, Japanese and Korean titles stay searchable, while accented letters still differ by
// case.
std::string lower_ascii(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lowered;
}

// Looks the name up in the schema's "required" list. A missing or malformed list requires nothing,
// and entries that are not strings are passed over before they are read as one.
bool listed_as_required(const json::Value& schema, std::string_view name) {
  if (!schema.is_object()) return false;
  const auto required = schema.find("required");
  if (required == schema.end() || !required->is_array()) return false;
  return std::any_of(required->begin(), required->end(),
                     [&](const json::Value& entry) { return entry.is_string() && entry.get_ref<const std::string&>() == name; });
}

}  // namespace

std::string workflow_node_title(const plugins::NodeTypeDescriptor& descriptor, i18n::Language language) {
  if (const auto* action = std::get_if<plugins::ActionBinding>(&descriptor.binding))
    return shown_action_title(descriptor.owner, action->action, descriptor.title, language);
  return i18n::translate_plugin_text(descriptor.owner, language, descriptor.title).str();
}

std::string workflow_node_title(const plugins::NodeTypeDescriptor& descriptor) {
  return workflow_node_title(descriptor, i18n::current_language());
}

std::string picker_search_text(const plugins::NodeTypeDescriptor& descriptor) {
  // The untranslated title opens the text and the loop adds the other three languages. The blanks
  // between the parts keep a filter without blanks from matching across two of them.
  std::string text = descriptor.title;
  for (const i18n::Language language : {i18n::Language::zh_cn, i18n::Language::ja, i18n::Language::ko}) {
    text += ' ';
    text += workflow_node_title(descriptor, language);
  }
  return text + " " + descriptor.id + " " + descriptor.owner;
}

std::vector<const plugins::NodeTypeDescriptor*> picker_entries(const application::NodeDescriptorMap& catalogue,
                                                               std::string_view filter) {
  const std::string needle = lower_ascii(filter);
  std::vector<const plugins::NodeTypeDescriptor*> entries;
  for (const auto& [id, descriptor] : catalogue) {
    if (descriptor.domain != "workflow") continue;
    // The filter is matched as one piece, so "brush size" needs both words side by side. An empty
    // filter skips building the search text and its translations.
    if (!needle.empty() && lower_ascii(picker_search_text(descriptor)).find(needle) == std::string::npos) continue;
    entries.push_back(&descriptor);
  }
  return entries;
}

// Fills gaps: with 0, 1 and 3 taken it gives 2, so the id of a deleted node is used again.
std::uint32_t next_free_workflow_node_id(const WorkflowNodeModel& model) {
  std::set<std::uint32_t> taken;
  for (ui::node_graph::NodeIndex index : model.indexes()) taken.insert(model[index].id);
  std::uint32_t id = 0;
  while (taken.contains(id)) ++id;
  return id;
}

ImVec2 picked_node_position(std::uint32_t id) {
  // Id 5 lands at (420, 280). The place depends on the id alone, so a node the user has moved may
  // already be there.
  return ImVec2(420.0f * static_cast<float>(id % 4), 280.0f * static_cast<float>(id / 4));
}

json::Value picked_node_parameters(const plugins::NodeTypeDescriptor& descriptor) {
  json::Value parameters = descriptor.defaults.is_object() ? descriptor.defaults : json::Value::object();
  const json::Value& schema = descriptor.parameters_schema;
  if (!schema.is_object()) return parameters;
  const auto properties = schema.find("properties");
  if (properties == schema.end() || !properties->is_object()) return parameters;
  for (const auto& [name, property] : properties->items()) {
    // The descriptor's own defaults win over the schema's. An optional property without a default
    // is left out, so its input stays hidden until it is added or wired.
    if (parameters.contains(name)) continue;
    // A property's schema need not be an object; such a property counts as having no default, but
    // is still filled when required.
    const bool has_default = property.is_object() && property.contains("default");
    if (has_default || listed_as_required(schema, name)) parameters[name] = ui::default_value_from_schema(property);
  }
  return parameters;
}

std::optional<ui::node_graph::NodeIndex> add_picked_node(WorkflowEditorState& state,
                                                         const application::NodeDescriptorMap& catalogue,
                                                         const plugins::NodeTypeDescriptor& descriptor) {
  // Checked before anything is changed, so a refused pick leaves the state as it was.
  if (state.nodes.size() >= workflow_editor_node_limit) return std::nullopt;
  const std::uint32_t id = next_free_workflow_node_id(state.nodes);
  json::Value parameters = picked_node_parameters(descriptor);
  // A new node has no edges yet, hence the empty list. The entries depend on the parameters and
  // must be collected before these are moved into the node.
  WorkflowNodeEntries entries = collect_node_parameter_entries(descriptor.id, parameters, id, catalogue, {});
  const ui::node_graph::NodeIndex index =
      state.nodes.insert(picked_node_position(id), WorkflowEditorNode{.type = descriptor.id,
                                                                     .parameters = std::move(parameters),
                                                                     .id = id,
                                                                     .inputs = std::move(entries.inputs),
                                                                     .outputs = std::move(entries.outputs)});
  // The index may have belonged to an earlier node, whose texts must not appear in the new one's
  // editors.
  state.json_texts.forget_group(index);
  state.fit_requested = true;
  return index;
}

}  // namespace tavelu::desktop
