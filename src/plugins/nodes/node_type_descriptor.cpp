/*
 * Works in two stages. A resolver picked by the binding's type reduces the definition to schemas,
 * a read-only flag and a domain, and for image nodes also checks the defaults against a table of
 * kernels. describe_node_type then checks both schemas, wraps an action schema that is not an
 * object, tests the defaults and derives the ports from the result. The first failed check ends
 * the work with its message, and nothing is kept between calls.
 */
#include "plugins/nodes/node_type_descriptor.h"

#include <array>
#include <cmath>
#include <initializer_list>

#include "common/schema_validation.h"
#include "engine/forms/compositing_graph.h"
#include "engine/graph/validation.h"
#include "plugins/catalog/state_output_schemas.h"
#include "plugins/definitions/action_rules.h"
#include "plugins/definitions/schema_subset.h"

namespace tavelu::plugins {

namespace {

using json::Value;
using Outcome = Result<void, std::string>;

// Unused slots of the name lists are empty.
using Names = std::array<std::string_view, 2>;

// `fields` holds the only parameter keys a node of this operation may use, while `inputs` and
// `outputs` become port ids in the order given here.
struct Kernel {
  std::string_view operation;
  Names fields;
  Names inputs;
  Names outputs;
};

// The field names are also the keys under which resolve_image hands the defaults to the engine's
// NodeKind reader, so the two must agree.
constexpr std::array<Kernel, 10> kernels = {{
    {"transparent", {}, {}, {"image"}},
    {"layer", {"index"}, {}, {"image"}},
    {"filter", {"filter", "amount"}, {"image"}, {"image"}},
    {"levels", {"parameters"}, {"image"}, {"image"}},
    {"curves", {"curves"}, {"image"}, {"image"}},
    {"hsl", {"hsl"}, {"image"}, {"image"}},
    {"quantization", {"quantization"}, {"image"}, {"image"}},
    {"blend", {"mode", "opacity"}, {"background", "foreground"}, {"image"}},
    {"mix", {"opacity"}, {"before", "after"}, {"image"}},
    {"output", {}, {"image"}, {}},
}};

const Kernel* find_kernel(std::string_view operation) {
  for (const Kernel& kernel : kernels)
    if (kernel.operation == operation) return &kernel;
  return nullptr;
}

// The emptiness test matters for rows such as `layer`, which fills one slot of two: without it an
// empty parameter key would match the unused slot.
bool is_kernel_field(const Kernel& kernel, std::string_view key) {
  for (std::string_view field : kernel.fields)
    if (!field.empty() && field == key) return true;
  return false;
}

std::string_view image_port_title(std::string_view id) {
  if (id == "after") return "After";
  if (id == "before") return "Before";
  if (id == "background") return "Background";
  if (id == "foreground") return "Foreground";
  // Serves "image" and also any id without a line above, so a new port id in the kernel table is
  // titled "Image" until it gets one.
  return "Image";
}

std::vector<NodePort> image_ports(const Names& ids) {
  std::vector<NodePort> ports;
  for (std::string_view id : ids)
    if (!id.empty()) ports.push_back({std::string(id), std::string(image_port_title(id)), "image", image_port_schema(), true});
  return ports;
}

// Carries order rather than data, hence the empty schema and `required` being false. The input and
// the output side share the id `$exec`.
NodePort execution_port(std::string_view title) {
  return {"$exec", std::string(title), "execution", Value::object(), false};
}

// The pointer looks into `object` and is good only while that value lives unchanged. A value that
// is not an object counts as having no members, so a schema of any shape can be probed.
const Value* member(const Value& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

// A member of another type counts as missing. A schema whose `type` is the array ["string",
// "null"] yields nothing here, and its port falls back to "any".
std::optional<std::string> string_member(const Value& object, std::string_view key) {
  const Value* found = member(object, key);
  if (found == nullptr || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

bool lists_name(const Value& schema, std::string_view name) {
  const Value* required = member(schema, "required");
  if (required == nullptr || !required->is_array()) return false;
  for (const Value& element : *required)
    if (element.is_string() && element.get_ref<const std::string&>() == name) return true;
  return false;
}

bool is_empty_object(const Value& value) { return value.is_object() && value.empty(); }

// For key `size` with {"type": "integer"} the port is titled "size", typed "integer", and required
// only if `owner_schema` lists `size` as required.
NodePort property_port(const std::string& key, const Value& property, const Value& owner_schema) {
  return {key, string_member(property, "title").value_or(key), string_member(property, "type").value_or("any"),
          property, lists_name(owner_schema, key)};
}

// The kernel's own range checks on the defaults, read as a node kind.
Outcome check_kernel_defaults(const engine::NodeKind& kind) {
  using engine::NodeKind;
  if (const auto* layer = kind.get_if<NodeKind::Layer>()) {
    if (layer->index >= 16) return fail(std::string("Default layer index is out of range"));
  } else if (const auto* filter = kind.get_if<NodeKind::Filter>()) {
    // Invert and grayscale take 0 to 1, the other filters -1 to 1, so an amount of -0.5 is refused
    // for invert but passes for the rest.
    const bool unsigned_amount =
        filter->filter == engine::FilterKind::invert || filter->filter == engine::FilterKind::grayscale;
    const float low = unsigned_amount ? 0.0f : -1.0f;
    // The finiteness test is needed because NaN compares false with both bounds and would
    // otherwise pass.
    if (!std::isfinite(filter->amount) || filter->amount < low || filter->amount > 1.0f)
      return fail(std::string("Default filter amount is out of range"));
  } else if (const auto* levels = kind.get_if<NodeKind::Levels>()) {
    return engine::validate_levels(levels->parameters);
  } else if (const auto* curves = kind.get_if<NodeKind::Curves>()) {
    return engine::validate_curves(curves->curves);
  } else if (const auto* hsl = kind.get_if<NodeKind::Hsl>()) {
    return engine::validate_hsl(hsl->hsl);
  } else if (const auto* quantization = kind.get_if<NodeKind::Quantization>()) {
    return engine::validate_quantization(quantization->quantization.value, quantization->quantization.effect);
  } else {
    // Stays empty for kinds without an opacity, such as `transparent`, which then pass with
    // nothing to check.
    std::optional<float> opacity;
    if (const auto* blend = kind.get_if<NodeKind::Blend>()) opacity = blend->opacity;
    if (const auto* mix = kind.get_if<NodeKind::Mix>()) opacity = mix->opacity;
    if (opacity && (!std::isfinite(*opacity) || *opacity < 0.0f || *opacity > 1.0f))
      return fail(std::string("Default blend opacity is out of range"));
  }
  return {};
}

// Only schema failures get the `invalid_arguments: ` prefix; the kernel range failures go out
// without it.
Outcome check_defaults_against(const Value& schema, const Value& defaults) {
  if (auto checked = validate_json_value(schema, defaults, "args"); !checked)
    return fail("invalid_arguments: " + checked.error());
  return {};
}

// What the three resolvers have in common. `domain` is a view, so it must refer to storage that
// outlives the struct; the resolvers use string literals.
struct Resolved {
  Value parameters_schema;
  Value output_schema;
  bool read_only = false;
  std::string_view domain;
};

Result<Resolved, std::string> resolve_action(const NodeTypeDefinition& definition, const ActionBinding& binding,
                                             const NodeTypeLookup& registry) {
  const ActionDefinition* action = registry.find_action(binding.action);
  if (action == nullptr) return fail("Unknown action " + binding.action);
  if (definition.parameters_schema) return fail(std::string("Action nodes inherit the bound action schema"));
  // An action without an output schema gets an empty object, which later gives a `result` port of
  // type "any".
  return Resolved{action_input_schema(*action), action->output_schema.value_or(Value::object()),
                  action_is_read_only(*action), "workflow"};
}

Result<Resolved, std::string> resolve_state(const NodeTypeDefinition& definition, const StateBinding& binding,
                                            const NodeTypeLookup& registry) {
  if (definition.parameters_schema || !is_empty_object(definition.defaults))
    return fail(std::string("State nodes have no mutable parameters"));
  std::optional<Value> output = registry.find_state_output_schema(binding.resource);
  // The built-in schemas are asked only when the registry has nothing, so a registered state wins
  // over a built-in one of the same name.
  if (!output && is_builtin_state_resource(binding.resource)) output = build_state_output_schemas(binding.resource);
  if (!output) return fail("Unknown public state " + binding.resource);
  // This schema admits only an empty object. As it has no `properties`, `$exec` ends up as the
  // node's sole input.
  Value parameters = Value::object();
  parameters["type"] = "object";
  parameters["additionalProperties"] = false;
  return Resolved{std::move(parameters), std::move(*output), true, "workflow"};
}

Result<Resolved, std::string> resolve_image(const NodeTypeDefinition& definition, const ImageBinding& binding) {
  if (!binding.defaults.is_object()) return fail(std::string("Image node defaults must be an object"));
  if (!is_empty_object(definition.defaults)) return fail(std::string("Image node defaults belong in binding.defaults"));
  if (!definition.parameters_schema) return fail(std::string("Image nodes require parameters_schema"));
  const Kernel* kernel = find_kernel(binding.operation);
  if (kernel == nullptr) return fail(std::string("Unknown image kernel operation"));

  const Value& parameters = *definition.parameters_schema;
  // The declared properties may be fewer than the kernel's fields but never others: for `filter`,
  // declaring just `amount` passes, while adding `radius` fails. A missing `type` fails as well.
  bool fields_match = string_member(parameters, "type") == "object";
  for (const auto& [key, value] : binding.defaults.items()) fields_match = fields_match && is_kernel_field(*kernel, key);
  if (const Value* properties = member(parameters, "properties"); properties && properties->is_object())
    for (const auto& [key, value] : properties->items()) fields_match = fields_match && is_kernel_field(*kernel, key);
  if (!fields_match) return fail(std::string("Image node parameters must match the kernel fields"));

  // The tag goes on a copy, so it reaches neither the schema check below nor the descriptor. No
  // kernel has a field called `kind`, and the keys were checked above, so it cannot overwrite a
  // default.
  Value tagged = binding.defaults;
  tagged["kind"] = binding.operation;
  auto kind = engine::read_value<engine::NodeKind>(tagged);
  if (!kind) return fail(kind.error().message());
  if (auto checked = check_kernel_defaults(*kind); !checked) return fail(std::move(checked).error());
  // The schema is used with its `required` list, so an image node's defaults must be complete,
  // unlike those of an action.
  if (auto checked = check_defaults_against(parameters, binding.defaults); !checked)
    return fail(std::move(checked).error());
  return Resolved{parameters, image_port_schema(), true, "image"};
}

}  // namespace

Value image_port_schema() {
  Value schema = Value::object();
  schema["type"] = "object";
  schema["title"] = "Image";
  schema["description"] = "Native ARGB image buffer";
  return schema;
}

Result<NodeTypeDescriptor, std::string> describe_node_type(const NodeTypeDefinition& definition,
                                                           const NodeTypeLookup& registry, std::string_view owner) {
  Result<Resolved, std::string> resolved = std::visit(
      [&](const auto& binding) -> Result<Resolved, std::string> {
        using Kind = std::decay_t<decltype(binding)>;
        if constexpr (std::is_same_v<Kind, ActionBinding>) return resolve_action(definition, binding, registry);
        if constexpr (std::is_same_v<Kind, StateBinding>) return resolve_state(definition, binding, registry);
        if constexpr (std::is_same_v<Kind, ImageBinding>) return resolve_image(definition, binding);
      },
      definition.binding);
  if (!resolved) return fail(std::move(resolved).error());
  Resolved& node = *resolved;

  // Done before any wrapping, so a failure concerns the schema as declared.
  if (auto subset = validate_schema_subset(node.parameters_schema); !subset) return fail(std::move(subset).error());
  if (auto subset = validate_schema_subset(node.output_schema); !subset) return fail(std::move(subset).error());

  NodeTypeDescriptor descriptor;
  descriptor.argument_mode = "object";
  const bool action_node = std::holds_alternative<ActionBinding>(definition.binding);
  // A missing `type` counts as not an object too. An action taking {"type": "string"} becomes an
  // object with the one required property `value`, which gives a string input port `value`. The
  // definition's defaults are checked against the wrapped form, so they must read {"value": "x"}
  // and not "x".
  if (action_node && string_member(node.parameters_schema, "type") != "object") {
    Value wrapped = Value::object();
    wrapped["type"] = "object";
    wrapped["required"] = Value::array({"value"});
    wrapped["properties"]["value"] = std::move(node.parameters_schema);
    wrapped["additionalProperties"] = false;
    node.parameters_schema = std::move(wrapped);
    descriptor.argument_mode = "value";
  }

  // Defaults may leave required parameters out but may not break the schema.
  Value optional_parameters = node.parameters_schema;
  // Only the copy loses the list, so the published schema and the ports still mark these
  // parameters as required. Nested objects keep their own `required` lists.
  if (optional_parameters.is_object()) optional_parameters.erase("required");
  if (auto checked = check_defaults_against(optional_parameters, definition.defaults); !checked)
    return fail(std::move(checked).error());

  if (const auto* image = std::get_if<ImageBinding>(&definition.binding)) {
    // The lookup cannot miss, because resolve_image has already refused unknown operations.
    const Kernel& kernel = *find_kernel(image->operation);
    descriptor.inputs = image_ports(kernel.inputs);
    descriptor.outputs = image_ports(kernel.outputs);
    descriptor.defaults = image->defaults;
  } else {
    descriptor.inputs.push_back(execution_port("Execution Order"));
    if (const Value* properties = member(node.parameters_schema, "properties"); properties && properties->is_object()) {
      for (const auto& [key, property] : properties->items()) {
        // The id is taken by the execution port pushed above, and two inputs with one id could not
        // be told apart. The outputs below skip the name instead of refusing it.
        if (key == "$exec") return fail(std::string("$exec is a reserved port"));
        descriptor.inputs.push_back(property_port(key, property, node.parameters_schema));
      }
    }
    descriptor.outputs.push_back(execution_port("Execution Complete"));
    // The whole output is offered as one port, followed by a port for each property. An object
    // with `id` and `result` gives `$exec`, `result` and `id`.
    descriptor.outputs.push_back({"result", string_member(node.output_schema, "title").value_or("result"),
                                  string_member(node.output_schema, "type").value_or("any"), node.output_schema,
                                  true});
    if (const Value* properties = member(node.output_schema, "properties"); properties && properties->is_object()) {
      for (const auto& [key, property] : properties->items()) {
        // Both ids are already in use. A skipped property can still be found in the schema of the
        // `result` port.
        if (key == "result" || key == "$exec") continue;
        descriptor.outputs.push_back(property_port(key, property, node.output_schema));
      }
    }
    descriptor.defaults = definition.defaults;
  }

  descriptor.id = definition.id;
  descriptor.owner = std::string(owner);
  descriptor.title = definition.title;
  descriptor.category = definition.category;
  descriptor.domain = std::string(node.domain);
  descriptor.binding = definition.binding;
  // The ports were built from copies of these schemas, so the move has to come last: `node` no
  // longer holds them afterwards.
  descriptor.parameters_schema = std::move(node.parameters_schema);
  descriptor.output_schema = std::move(node.output_schema);
  descriptor.read_only = node.read_only;
  return descriptor;
}

}  // namespace tavelu::plugins
