/*
 * Writes actions, bindings, panels and pixel access as JSON values. The panel list takes two
 * steps: collect_registered_panels gathers references out of a map of panels, and
 * write_panel_definitions_json turns such a list into an array, passing each button's action
 * through action_to_value.
 */
#include "plugins/registry/registry_forms.h"

namespace tavelu::plugins {

using json::Value;

Value action_to_value(const Action& action) {
  Value value = Value::object();
  value["action"] = action.action;
  value["args"] = action.args;
  if (action.expected_revision) value["expected_revision"] = *action.expected_revision;
  return value;
}

void binding_to_value(Value& object, const Binding& binding) {
  Value form = Value::object();
  // The word is picked by the variant's index, so binding_kind_names must list the kinds in the
  // order of Binding's alternatives. A kind that none of the tests below matches is written as its
  // word alone.
  form["kind"] = std::string(binding_kind_names[binding.index()]);
  if (const auto* action = std::get_if<ActionBinding>(&binding)) form["action"] = action->action;
  if (const auto* state = std::get_if<StateBinding>(&binding)) form["resource"] = state->resource;
  if (const auto* image = std::get_if<ImageBinding>(&binding)) {
    form["operation"] = image->operation;
    form["defaults"] = image->defaults;
  }
  object["binding"] = std::move(form);
}

// The list refers to the map's own panels, so the map must outlive it.
std::vector<std::reference_wrapper<const PanelDefinition>> collect_registered_panels(
    const IdMap<PanelDefinition>& panels) {
  std::vector<std::reference_wrapper<const PanelDefinition>> list;
  list.reserve(panels.size());
  for (const auto& [id, panel] : panels) list.emplace_back(panel);
  return list;
}

Value write_panel_definitions_json(const std::vector<std::reference_wrapper<const PanelDefinition>>& panels) {
  Value list = Value::array();
  for (const PanelDefinition& panel : panels) {
    Value entry = Value::object();
    entry["id"] = panel.id;
    entry["title"] = panel.title;
    entry["builtin"] = panel.builtin ? Value(*panel.builtin) : Value(nullptr);
    Value buttons = Value::array();
    for (const PanelButton& button : panel.buttons) {
      Value form = Value::object();
      form["title"] = button.title;
      form["action"] = action_to_value(button.action);
      buttons.push_back(std::move(form));
    }
    entry["buttons"] = std::move(buttons);
    list.push_back(std::move(entry));
  }
  return list;
}

Value pixel_access_json(PixelAccess access) { return Value(std::string(pixel_access_name(access))); }

}  // namespace tavelu::plugins
