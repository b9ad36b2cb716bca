/*
 * Turns parsed records into JSON values field by field. manifest_value and contributions_value are
 * the outermost converters: each writes its own fields and leaves the five lists to put_lists,
 * which runs the matching converter over every record through list_value. The converters keep no
 * state and do not change the record. A field added to a record shows up in a comparison only once
 * it is also written here.
 */
#pragma once
// The manifest records as plain value trees, shaped as the reference prints
// them (every field under its own name, none as null, enumerations by name),
// so a record read by the host can be compared with the reference's answer.

#include <string>

#include "common/json/json.h"
#include "plugins/registry/manifest.h"

namespace tavelu::plugins::testing {

using json::Value;

// Presence decides, not content: an optional holding 0 or an empty string gives that value, and
// only an empty optional gives null. T must be something a Value can be built from, so
// enumerations are turned into names by the callers instead.
template <typename T>
Value optional_value(const std::optional<T>& value) {
  return value ? Value(*value) : Value(nullptr);
}

inline Value action_request_value(const Action& action) {
  Value out = Value::object();
  out["action"] = action.action;
  out["args"] = action.args;
  // The key is written even when no revision is set, unlike in the plugin report, which leaves it
  // out of such a step.
  out["expected_revision"] = optional_value(action.expected_revision);
  return out;
}

inline Value action_value(const ActionDefinition& action) {
  Value out = Value::object();
  out["id"] = action.id;
  out["title"] = action.title;
  out["operation"] = action.operation ? Value(std::string(operation_name(*action.operation))) : Value(nullptr);
  out["native"] = optional_value(action.native);
  // Starting from an explicit array makes an action without steps give [] and not null; the
  // buttons of a panel are handled the same way.
  out["steps"] = Value::array();
  for (const Action& step : action.steps) out["steps"].push_back(action_request_value(step));
  out["input_schema"] = optional_value(action.input_schema);
  out["read_only"] = action.read_only;
  out["document_atomic"] = action.document_atomic;
  out["requires_idle"] = action.requires_idle;
  out["pixel_access"] =
      action.pixel_access ? Value(std::string(pixel_access_name(*action.pixel_access))) : Value(nullptr);
  out["output_schema"] = optional_value(action.output_schema);
  return out;
}

inline Value tool_value(const ToolDefinition& tool) {
  Value out = Value::object();
  out["id"] = tool.id;
  out["title"] = tool.title;
  // The name is copied into a std::string before it is stored, as is done for the other
  // enumeration names in this header.
  out["kind"] = std::string(tool_kind_name(tool.kind));
  out["preset"] = tool.preset;
  out["icon"] = optional_value(tool.icon);
  out["native"] = optional_value(tool.native);
  out["parameters"] = tool.parameters;
  return out;
}

inline Value panel_value(const PanelDefinition& panel) {
  Value out = Value::object();
  out["id"] = panel.id;
  out["title"] = panel.title;
  out["builtin"] = optional_value(panel.builtin);
  out["buttons"] = Value::array();
  for (const PanelButton& button : panel.buttons)
    out["buttons"].push_back(Value{{"title", button.title}, {"action", action_request_value(button.action)}});
  return out;
}

inline Value state_value(const StateDefinition& state) {
  Value out = Value::object();
  out["id"] = state.id;
  out["title"] = state.title;
  out["action"] = state.action;
  out["args"] = state.args;
  // A state's output schema is stored directly, while an action's is optional and may come out as
  // null.
  out["output_schema"] = state.output_schema;
  return out;
}

inline Value binding_value(const Binding& binding) {
  Value out = Value::object();
  // The variant's index picks the name, so binding_kind_names must keep the order of the
  // alternatives in Binding; reordering one alone would label bindings wrongly.
  out["kind"] = std::string(binding_kind_names[binding.index()]);
  // get_if gives null for every alternative but the one held, so at most one of these blocks adds
  // keys. Any other alternative yields "kind" alone.
  if (const auto* action = std::get_if<ActionBinding>(&binding)) out["action"] = action->action;
  if (const auto* state = std::get_if<StateBinding>(&binding)) out["resource"] = state->resource;
  if (const auto* image = std::get_if<ImageBinding>(&binding)) {
    out["operation"] = image->operation;
    out["defaults"] = image->defaults;
  }
  return out;
}

inline Value node_value(const NodeTypeDefinition& node) {
  Value out = Value::object();
  out["id"] = node.id;
  out["title"] = node.title;
  out["category"] = node.category;
  out["binding"] = binding_value(node.binding);
  // These are the node's own defaults; an image binding has a separate set, nested under
  // "binding".
  out["defaults"] = node.defaults;
  out["parameters_schema"] = optional_value(node.parameters_schema);
  return out;
}

// Record order is kept, and an empty list gives [].
template <typename Record, typename ToValue>
Value list_value(const std::vector<Record>& records, ToValue&& to_value) {
  Value out = Value::array();
  for (const Record& record : records) out.push_back(to_value(record));
  return out;
}

// Works for any type with these five list members, which is how manifests and contributions share
// it. It adds to the object it is given, so keys the caller has already set, such as the id,
// remain.
template <typename Lists>
void put_lists(Value& out, const Lists& lists) {
  out["actions"] = list_value(lists.actions, action_value);
  out["tools"] = list_value(lists.tools, tool_value);
  out["panels"] = list_value(lists.panels, panel_value);
  out["states"] = list_value(lists.states, state_value);
  out["nodes"] = list_value(lists.nodes, node_value);
}

inline Value manifest_value(const Manifest& manifest) {
  Value out = Value::object();
  out["api_version"] = manifest.api_version;
  out["id"] = manifest.id;
  out["name"] = manifest.name;
  out["version"] = optional_value(manifest.version);
  out["description"] = manifest.description;
  out["author"] = optional_value(manifest.author);
  out["min_host_version"] = optional_value(manifest.min_host_version);
  out["locales"] = Value::object();
  for (const auto& [tag, path] : manifest.locales) out["locales"][tag] = path;
  out["enabled"] = manifest.enabled;
  // The member has a trailing underscore because requires is a keyword from C++20 on; the key is
  // written without it.
  out["requires"] = manifest.requires_;
  out["library"] = optional_value(manifest.library);
  // Created before the loop so that a manifest without entries still gives {}, as with the locales
  // above.
  out["action_access"] = Value::object();
  for (const auto& [id, access] : manifest.action_access)
    out["action_access"][id] = std::string(pixel_access_name(access));
  put_lists(out, manifest);
  return out;
}

inline Value contributions_value(const Contributions& contributions) {
  Value out = Value::object();
  out["id"] = contributions.id;
  put_lists(out, contributions);
  return out;
}

}  // namespace tavelu::plugins::testing
