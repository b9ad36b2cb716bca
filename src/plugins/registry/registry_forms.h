#pragma once
// Three small JSON forms written from plugin definitions wherever they
// appear: a node type's binding, the list of registered panels with their
// buttons, and the word for an action's pixel access.

#include <functional>
#include <vector>

#include "common/json/json.h"
#include "common/result.h"
#include "plugins/registry/registry.h"

namespace tavelu::plugins {

// Adds "binding": {"kind": ..., and the kind's own keys} to `object`.
void binding_to_value(json::Value& object, const Binding& binding);

// The registered panels in ascending id, by reference.
std::vector<std::reference_wrapper<const PanelDefinition>> collect_registered_panels(
    const IdMap<PanelDefinition>& panels);

// One object per panel, in the order given: "id", "title", "builtin" (null
// when none) and "buttons", each {"title", "action": the request's form}.
json::Value write_panel_definitions_json(const std::vector<std::reference_wrapper<const PanelDefinition>>& panels);

json::Value pixel_access_json(PixelAccess access);

// A request as {"action", "args"} and "expected_revision" only when set.
json::Value action_to_value(const Action& action);

}  // namespace tavelu::plugins
