/*
 * Builds descriptors for the node types a graph may use and checks image nodes against them.
 * collect_node_descriptors turns actions, states and declared node types into definitions and has
 * each described through a RegistryView, which answers lookups of actions and state schemas. The
 * results share one map keyed by type id, where a later entry replaces an earlier one, so the
 * order of collection matters. Other functions write descriptors as JSON or compare a node's kind
 * with its descriptor's binding and schema.
 */
#include "application/workflows/node_descriptors.h"

#include <optional>
#include <utility>

#include "application/describe/state_resources.h"
#include "application/session/session_registry.h"
#include "common/action_error_json.h"
#include "common/schema_validation.h"
#include "engine/forms/compositing_graph.h"
#include "plugins/catalog/state_output_schemas.h"

namespace tavelu::application {

namespace {

using json::Value;

// Adapts the registry to the lookup that describe_node_type expects. State schemas are copied into
// a map once, since the registry is asked for states by visiting them; actions are looked up
// directly. It keeps a reference, so the registry must outlive it.
class RegistryView final : public plugins::NodeTypeLookup {
 public:
  explicit RegistryView(const SessionRegistry& registry) : registry_(registry) {
    registry.visit_states([&](const plugins::StateDefinition& state) { states_[state.id] = state.output_schema; });
  }
  const plugins::ActionDefinition* find_action(std::string_view action_id) const override {
    return registry_.find_action(action_id);
  }
  std::optional<json::Value> find_state_output_schema(std::string_view state_id) const override {
    const auto found = states_.find(state_id);
    if (found == states_.end()) return std::nullopt;
    return found->second;
  }

 private:
  const SessionRegistry& registry_;
  // std::less<> allows a lookup by string_view without building a string.
  std::map<std::string, json::Value, std::less<>> states_;
};

// A definition that cannot be described leaves the map untouched. If a plugin's node type fails
// here, a generated entry with the same id therefore stays.
void describe_into(NodeDescriptorMap& map, const std::string& key, const plugins::NodeTypeDefinition& definition,
                   const plugins::NodeTypeLookup& lookup, std::string_view owner) {
  auto described = plugins::describe_node_type(definition, lookup, owner);
  if (described.ok()) map.insert_or_assign(key, std::move(described).value());
}

void describe_state(NodeDescriptorMap& map, const std::string& name, std::string_view title,
                    const plugins::NodeTypeLookup& lookup, std::span<const std::string> loaded) {
  plugins::NodeTypeDefinition definition;
  definition.id = "state." + name;
  definition.title = std::string(title);
  definition.category = "Public State";
  definition.binding = plugins::StateBinding{name};
  // A resource without an owner among the loaded plugins is credited to core_owner. The string is
  // held in a local because the view passed on points into it.
  const std::optional<std::string> owner = state_resource_owner(name, loaded);
  describe_into(map, definition.id, definition, lookup, owner ? std::string_view(*owner) : core_owner);
}

// Each binding kind needs its own branch, as there is no fallback value after the last one; a new
// kind must be added here.
Value binding_value(const plugins::Binding& binding) {
  return std::visit(
      [](const auto& bound) -> Value {
        using Kind = std::decay_t<decltype(bound)>;
        if constexpr (std::is_same_v<Kind, plugins::ActionBinding>) return Value{{"kind", "action"}, {"action", bound.action}};
        if constexpr (std::is_same_v<Kind, plugins::StateBinding>) return Value{{"kind", "state"}, {"resource", bound.resource}};
        if constexpr (std::is_same_v<Kind, plugins::ImageBinding>)
          return Value{{"kind", "image"}, {"operation", bound.operation}, {"defaults", bound.defaults}};
      },
      binding);
}

Value ports_value(const std::vector<plugins::NodePort>& ports) {
  Value list = Value::array();
  for (const plugins::NodePort& port : ports)
    list.push_back(Value{{"id", port.id},
                         {"title", port.title},
                         {"schema", port.schema},
                         {"data_type", port.data_type},
                         {"required", port.required}});
  return list;
}

}  // namespace

// Plugin node types must come last, so that one declared as "action.x" replaces the entry
// generated for action "x". Built-in states precede plugin states, so a plugin state of the same
// name would win as well.
NodeDescriptorMap collect_node_descriptors(const SessionRegistry& registry) {
  const RegistryView lookup(registry);
  const std::vector<std::string> loaded = registry.loaded_plugin_ids();
  NodeDescriptorMap map;
  registry.visit_actions([&](const plugins::ActionDefinition& action, std::optional<std::string_view> owner) {
    plugins::NodeTypeDefinition definition;
    definition.id = "action." + action.id;
    definition.title = action.title;
    definition.category = "Actions";
    definition.binding = plugins::ActionBinding{action.id};
    describe_into(map, definition.id, definition, lookup, owner.value_or(core_owner));
  });
  for (std::string_view name : plugins::builtin_state_resources())
    describe_state(map, std::string(name), plugins::builtin_state_resource_title(name), lookup, loaded);
  registry.visit_states(
      [&](const plugins::StateDefinition& state) { describe_state(map, state.id, state.title, lookup, loaded); });
  registry.visit_node_types([&](std::string_view id, const plugins::RegisteredNodeType& node) {
    describe_into(map, std::string(id), node.definition, lookup, node.owner);
  });
  return map;
}

json::Value node_descriptor_to_value(const plugins::NodeTypeDescriptor& descriptor) {
  return Value{{"argument_mode", descriptor.argument_mode},
               {"id", descriptor.id},
               {"owner", descriptor.owner},
               {"title", descriptor.title},
               {"category", descriptor.category},
               {"domain", descriptor.domain},
               {"binding", binding_value(descriptor.binding)},
               {"parameters_schema", descriptor.parameters_schema},
               {"output_schema", descriptor.output_schema},
               {"defaults", descriptor.defaults},
               {"inputs", ports_value(descriptor.inputs)},
               {"outputs", ports_value(descriptor.outputs)},
               {"read_only", descriptor.read_only}};
}

// The pointers must not be null and must stay valid during the call.
json::Value action_descriptors_to_value(std::span<const plugins::NodeTypeDescriptor* const> descriptors) {
  Value list = Value::array();
  for (const plugins::NodeTypeDescriptor* descriptor : descriptors) list.push_back(node_descriptor_to_value(*descriptor));
  return list;
}

// Compares in JSON form, so one function serves every kind. A kind written as {"kind": "blur",
// "radius": 4} is split into the tag "blur", which must equal the binding's operation, and
// {"radius": 4}, which must satisfy the parameters schema.
Status check_kind_fits_image_type(const plugins::NodeTypeDescriptor& type, const engine::NodeKind& kind) {
  const auto* image = std::get_if<plugins::ImageBinding>(&type.binding);
  if (image == nullptr) return fail(new_action_error("node_domain", "Image graphs can only use image nodes"));
  auto written = engine::write_value(kind);
  if (!written.ok()) return fail(action_error_from_json_error(std::move(written).error()));
  Value parameters = std::move(written).value();
  // The tag is copied out before the member is erased. A kind that is not written as an object
  // gets a null tag and is refused below, before the schema is consulted.
  Value tag = parameters.is_object() && parameters.contains("kind") ? parameters["kind"] : Value(nullptr);
  if (parameters.is_object()) parameters.erase("kind");
  if (!tag.is_string() || tag.get_ref<const std::string&>() != image->operation)
    return fail(new_action_error("node_binding", "Node type does not match the image operation"));
  auto valid = validate_json_value(type.parameters_schema, parameters, "args");
  if (!valid.ok()) return fail(invalid_arguments_error(std::move(valid).error()));
  return {};
}

Status check_image_node_type(const SessionRegistry& registry, std::span<const engine::Node> nodes) {
  // Collected once for the whole graph, because each collection visits the full registry. The
  // first node that fails ends the check.
  const NodeDescriptorMap map = collect_node_descriptors(registry);
  for (const engine::Node& node : nodes) {
    if (!node.node_type) continue;
    const auto found = map.find(*node.node_type);
    if (found == map.end()) return fail(new_action_error("missing_node_type", *node.node_type));
    TAVELU_TRY(check_kind_fits_image_type(found->second, node.kind));
  }
  return {};
}

}  // namespace tavelu::application
