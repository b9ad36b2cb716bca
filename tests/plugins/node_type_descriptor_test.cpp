/*
 * Checks how describe_node_type turns a node type definition into a full description or into one
 * error message. A small in-memory registry answers its lookups of actions and plugin states, and
 * three builders make definitions bound to an action, a state or an image kernel. Two tables then
 * drive the tests: one pairs each faulty definition with the message expected from the first rule
 * it breaks, the other pairs each good one with its ports, domain and argument mode. A last test
 * compares the schemas and defaults themselves.
 */
#include "plugins/nodes/node_type_descriptor.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/json/json.h"
#include "plugins/catalog/builtin_input_schema.h"
#include "plugins/catalog/state_output_schemas.h"

namespace tavelu::plugins {
namespace {

using json::Value;

Value parse(const std::string& text) { return json::parse(text).value(); }

// A registry under construction: a few actions and one plugin state.
struct Registry final : NodeTypeLookup {
  std::map<std::string, ActionDefinition, std::less<>> actions;
  std::map<std::string, Value, std::less<>> states;

  // The pointer refers into the map, so it stays valid only while the registry and that entry
  // live; null means an unknown id.
  const ActionDefinition* find_action(std::string_view id) const override {
    const auto found = actions.find(id);
    return found == actions.end() ? nullptr : &found->second;
  }
  // Returns a copy, or no value for an unknown id. The built-in state document.nodes is absent
  // from this map and is still described below, so built-in states do not depend on the registry.
  std::optional<Value> find_state_output_schema(std::string_view id) const override {
    const auto found = states.find(id);
    if (found == states.end()) return std::nullopt;
    return found->second;
  }
};

// Each entry serves one situation of the tables below: no schema, a schema to be wrapped, a
// built-in operation, or a schema that must be refused.
Registry registry() {
  Registry r;
  ActionDefinition plain;
  plain.native = "run";
  plain.read_only = true;
  r.actions["demo.plain"] = plain;

  ActionDefinition text;
  text.native = "say";
  text.input_schema = parse(R"({"type":"string","minLength":1})");
  r.actions["demo.text"] = text;

  ActionDefinition untyped;
  untyped.native = "any";
  untyped.input_schema = parse(R"({"minimum":1})");
  r.actions["demo.untyped"] = untyped;

  // No input schema is given, since the bound operation brings its own. The output properties
  // result and $exec clash with the fixed ports of those names and get no second port. height has
  // no type or title, so its port falls back to any and to its own id.
  ActionDefinition crop;
  crop.operation = Operation::crop;
  crop.output_schema = parse(R"({"type":"object","title":"Canvas","required":["width"],"properties":{
      "width":{"type":"integer","title":"Width"},"result":{"type":"string"},"$exec":{},"height":{}}})");
  r.actions["canvas.crop"] = crop;

  // read_only is not set here, yet the description must be read-only, while demo.text, also left
  // unset, is not. For this entry the flag therefore comes from the operation.
  ActionDefinition query;
  query.operation = Operation::layer_query;
  r.actions["layer.query"] = query;

  // $exec among the input properties is refused, while in the output schema of canvas.crop it is
  // merely skipped.
  ActionDefinition reserved;
  reserved.native = "reserved";
  reserved.input_schema = parse(R"({"type":"object","properties":{"$exec":{"type":"string"}}})");
  r.actions["demo.reserved"] = reserved;

  ActionDefinition outside;
  outside.native = "outside";
  outside.input_schema = parse(R"({"type":"object","properties":{"a":{"type":"string","pattern":"^a"}}})");
  r.actions["demo.outside"] = outside;

  ActionDefinition bad_output;
  bad_output.native = "bad_output";
  bad_output.output_schema = parse(R"({"type":"null"})");
  r.actions["demo.bad_output"] = bad_output;

  r.states["paint.stats"] = parse(R"({"type":"object","title":"Stats","required":["count"],
      "properties":{"count":{"type":"integer"},"result":{},"$exec":{},"mean":{"title":"Mean"}}})");
  return r;
}

// An absent parameters_schema and the empty schema {} are different things: even an empty one
// makes an action node invalid, because the node has to inherit the action's schema.
NodeTypeDefinition action_node(std::string action, std::string defaults = "{}",
                               std::optional<std::string> parameters_schema = std::nullopt) {
  NodeTypeDefinition definition{"demo.node", "Node", "Demo", ActionBinding{std::move(action)}, parse(defaults), {}};
  if (parameters_schema) definition.parameters_schema = parse(*parameters_schema);
  return definition;
}

NodeTypeDefinition state_node(std::string resource, std::string defaults = "{}",
                              std::optional<std::string> parameters_schema = std::nullopt) {
  NodeTypeDefinition definition{"demo.state", "State", "Demo", StateBinding{std::move(resource)}, parse(defaults),
                                {}};
  if (parameters_schema) definition.parameters_schema = parse(*parameters_schema);
  return definition;
}

// Image arguments sit in the binding, and the node's own defaults must stay empty. The schema is a
// bare object unless given, because image nodes need one; pass nullopt to leave it out.
NodeTypeDefinition image_node(std::string operation, std::string binding_defaults,
                              std::optional<std::string> parameters_schema = std::string(R"({"type":"object"})"),
                              std::string defaults = "{}") {
  NodeTypeDefinition definition{"demo.image", "Image", "Demo",
                                ImageBinding{std::move(operation), parse(binding_defaults)}, parse(defaults), {}};
  if (parameters_schema) definition.parameters_schema = parse(*parameters_schema);
  return definition;
}

// Port ids with "!" marking required ones, and titles and data types.
std::string ports(const std::vector<NodePort>& list) {
  // The order of the list is kept, so comparing the text also checks the order of the ports.
  std::string out;
  for (const NodePort& port : list) {
    if (!out.empty()) out += " ";
    out += port.id + (port.required ? "!" : "") + "(" + port.title + "|" + port.data_type + ")";
  }
  return out;
}

struct Refusal {
  const char* name;
  NodeTypeDefinition definition;
  const char* message;
};

// Some definitions break more than one rule, and the message shows which check comes first: a
// missing action with its own schema is reported as unknown, not as a failure to inherit.
// Reordering the checks in the describer can therefore fail here even if each check still works.
TEST(NodeTypeDescriptor, RefusalsInCheckOrder) {
  const Registry r = registry();
  // Some cases have an accepted neighbour in the table further down: layer index 16 fails where 15
  // passes, and brightness -1.5 fails where -0.5 passes, though invert refuses -0.5. An opacity of
  // 0.8 fits the kernel but not the schema's maximum of 0.5, so defaults are held to both. Names
  // are case-sensitive: Layer and document.Nodes are unknown.
  const Refusal cases[] = {
      {"unknown action", action_node("demo.missing"), "Unknown action demo.missing"},
      {"unknown action is reported before an own schema", action_node("demo.missing", "{}", "{}"),
       "Unknown action demo.missing"},
      {"action nodes inherit", action_node("demo.plain", "{}", "{}"), "Action nodes inherit the bound action schema"},
      {"action schema outside the subset", action_node("demo.outside"), "Unsupported schema keyword: pattern"},
      {"output schema outside the subset", action_node("demo.bad_output"), "Unsupported schema.type"},
      {"reserved port", action_node("demo.reserved"), "$exec is a reserved port"},
      {"defaults break the action schema", action_node("canvas.crop", R"({"x":4096})"),
       "invalid_arguments: args.x is out of range"},
      {"defaults of a wrapped schema must be an object", action_node("demo.text", "[]"),
       "invalid_arguments: args requires object"},
      {"state with defaults", state_node("document.nodes", R"({"a":1})"), "State nodes have no mutable parameters"},
      {"state with a schema", state_node("document.nodes", "{}", "{}"), "State nodes have no mutable parameters"},
      {"state defaults must be an empty object", state_node("document.nodes", "[]"),
       "State nodes have no mutable parameters"},
      {"unknown state", state_node("document.Nodes"), "Unknown public state document.Nodes"},
      {"image binding defaults", image_node("layer", "[]"), "Image node defaults must be an object"},
      {"image defaults outside the binding", image_node("layer", R"({"index":0})", R"({"type":"object"})",
                                                        R"({"index":0})"),
       "Image node defaults belong in binding.defaults"},
      {"image needs a schema", image_node("layer", R"({"index":0})", std::nullopt),
       "Image nodes require parameters_schema"},
      {"unknown kernel", image_node("Layer", R"({"index":0})"), "Unknown image kernel operation"},
      {"schema of another type", image_node("layer", R"({"index":0})", R"({"type":"array"})"),
       "Image node parameters must match the kernel fields"},
      {"schema without type", image_node("layer", R"({"index":0})", "{}"),
       "Image node parameters must match the kernel fields"},
      {"extra default key", image_node("mix", R"({"opacity":1,"mode":"normal"})"),
       "Image node parameters must match the kernel fields"},
      {"extra schema property", image_node("layer", R"({"index":0})",
                                           R"({"type":"object","properties":{"index":{},"opacity":{}}})"),
       "Image node parameters must match the kernel fields"},
      {"kind reader", image_node("layer", "{}"), "missing field `index`"},
      {"layer index", image_node("layer", R"({"index":16})"), "Default layer index is out of range"},
      {"invert amount", image_node("filter", R"({"filter":"invert","amount":-0.5})"),
       "Default filter amount is out of range"},
      {"grayscale amount", image_node("filter", R"({"filter":"grayscale","amount":1.01})"),
       "Default filter amount is out of range"},
      {"brightness amount", image_node("filter", R"({"filter":"brightness","amount":-1.5})"),
       "Default filter amount is out of range"},
      {"mix opacity", image_node("mix", R"({"opacity":1.5})"), "Default blend opacity is out of range"},
      {"blend opacity", image_node("blend", R"({"mode":"screen","opacity":-0.1})"),
       "Default blend opacity is out of range"},
      {"levels rule", image_node("levels", R"({"parameters":{"input_black":200,"input_white":100,"gamma":1,
          "output_black":0,"output_white":255}})"),
       "Levels require input black < white and finite gamma from 0.1 to 10"},
      {"defaults break the full schema",
       image_node("mix", R"({"opacity":0.8})", R"({"type":"object","properties":{"opacity":{"maximum":0.5}}})"),
       "invalid_arguments: args.opacity is out of range"},
      {"image schema outside the subset",
       image_node("layer", R"({"index":1})", R"({"type":"object","properties":{"index":{"format":"x"}}})"),
       "Unsupported schema keyword: format"},
  };
  for (const Refusal& c : cases) {
    const auto described = describe_node_type(c.definition, r, "demo");
    // The error is read only once the result is known to be a failure, so a wrongly accepted
    // definition ends the test here.
    ASSERT_FALSE(described.ok()) << c.name;
    EXPECT_EQ(described.error(), c.message) << c.name;
  }
}

// inputs and outputs hold the text that ports() builds, for example value!(value|string) for a
// required string port whose id and title are both value.
struct Described {
  const char* name;
  NodeTypeDefinition definition;
  const char* argument_mode;
  const char* domain;
  const char* inputs;
  const char* outputs;
  bool read_only;
};

TEST(NodeTypeDescriptor, ModesDomainsAndPorts) {
  const Registry r = registry();
  // Action and state nodes get $exec on both sides and a required result. The properties of an
  // object output schema follow, sorted by name, so height precedes width although the crop schema
  // lists width first. A property without a title uses its id. Image nodes have neither $exec nor
  // result, and their inputs depend on the kernel: none for transparent and layer, two for blend
  // and mix. There before precedes after, so image ports are not sorted.
  const Described cases[] = {
      {"action without any schema", action_node("demo.plain"), "object", "workflow",
       "$exec(Execution Order|execution)", "$exec(Execution Complete|execution) result!(result|any)", true},
      {"string schema is wrapped", action_node("demo.text"), "value", "workflow",
       "$exec(Execution Order|execution) value!(value|string)",
       "$exec(Execution Complete|execution) result!(result|any)", false},
      {"untyped schema is wrapped", action_node("demo.untyped"), "value", "workflow",
       "$exec(Execution Order|execution) value!(value|any)", "$exec(Execution Complete|execution) result!(result|any)",
       false},
      {"built-in operation", action_node("canvas.crop", R"({"x":1})"), "object", "workflow",
       "$exec(Execution Order|execution) height!(height|integer) width!(width|integer) x!(x|integer) "
       "y!(y|integer)",
       "$exec(Execution Complete|execution) result!(Canvas|object) height(height|any) width!(Width|integer)", false},
      {"read-only operation", action_node("layer.query"), "object", "workflow",
       "$exec(Execution Order|execution) alpha_locked(alpha_locked|boolean) color_label(color_label|string) "
       "effective_visible(effective_visible|boolean) locked(locked|boolean) pixel_locked(pixel_locked|boolean) "
       "position_locked(position_locked|boolean) query(query|string) selected(selected|boolean) "
       "visible(visible|boolean)",
       "$exec(Execution Complete|execution) result!(result|any)", true},
      {"built-in state without a plugin", state_node("document.nodes"), "object", "workflow",
       "$exec(Execution Order|execution)", "$exec(Execution Complete|execution) result!(result|object)", true},
      {"plugin state", state_node("paint.stats"), "object", "workflow", "$exec(Execution Order|execution)",
       "$exec(Execution Complete|execution) result!(Stats|object) count!(count|integer) mean(Mean|any)", true},
      {"transparent", image_node("transparent", "{}"), "object", "image", "", "image!(Image|image)", true},
      {"layer", image_node("layer", R"({"index":15})"), "object", "image", "", "image!(Image|image)", true},
      {"filter with a signed amount", image_node("filter", R"({"filter":"brightness","amount":-0.5})"), "object",
       "image", "image!(Image|image)", "image!(Image|image)", true},
      {"kernel fields need not all appear",
       image_node("blend", R"({"mode":"multiply","opacity":1})", R"({"type":"object","properties":{"mode":{}}})"),
       "object", "image", "background!(Background|image) foreground!(Foreground|image)", "image!(Image|image)",
       true},
      {"mix", image_node("mix", R"({"opacity":0})"), "object", "image", "before!(Before|image) after!(After|image)",
       "image!(Image|image)", true},
      {"output", image_node("output", "{}"), "object", "image", "image!(Image|image)", "", true},
  };
  for (const Described& c : cases) {
    const auto described = describe_node_type(c.definition, r, "demo");
    ASSERT_TRUE(described.ok()) << c.name << ": " << described.error();
    EXPECT_EQ(described->argument_mode, c.argument_mode) << c.name;
    EXPECT_EQ(described->domain, c.domain) << c.name;
    EXPECT_EQ(ports(described->inputs), c.inputs) << c.name;
    EXPECT_EQ(ports(described->outputs), c.outputs) << c.name;
    EXPECT_EQ(described->read_only, c.read_only) << c.name;
    // The owner is the text passed as the last argument; the definition itself does not carry it.
    EXPECT_EQ(described->owner, "demo") << c.name;
    EXPECT_EQ(described->binding, c.definition.binding) << c.name;
  }
}

TEST(NodeTypeDescriptor, SchemasAndDefaults) {
  const Registry r = registry();

  // The action's string schema becomes the required property value of a closed object. The text
  // form lists keys in sorted order, so the expected string has to do the same.
  const auto wrapped = describe_node_type(action_node("demo.text"), r, "demo");
  ASSERT_TRUE(wrapped.ok());
  EXPECT_EQ(json::to_text(wrapped->parameters_schema).value(),
            R"({"additionalProperties":false,"properties":{"value":{"minLength":1,"type":"string"}},)"
            R"("required":["value"],"type":"object"})");
  // An action without an output schema is described by an empty one, and the $exec port, first in
  // the list, carries an empty schema too.
  EXPECT_EQ(wrapped->output_schema, Value::object());
  EXPECT_EQ(wrapped->inputs[0].schema, Value::object());

  const auto crop = describe_node_type(action_node("canvas.crop", R"({"x":1})"), r, "demo");
  ASSERT_TRUE(crop.ok());
  EXPECT_EQ(crop->parameters_schema, builtin_input_schema(Operation::crop));
  // The defaults stay partial: x alone is given, and the required height, width and y are neither
  // filled in nor reported as missing.
  EXPECT_EQ(crop->defaults, parse(R"({"x":1})"));
  // Index 1 is height: $exec comes first, then the properties sorted by name. The port carries the
  // property's own schema with its limits.
  EXPECT_EQ(crop->inputs[1].schema, parse(R"({"type":"integer","minimum":1,"maximum":4096})"));

  const auto state = describe_node_type(state_node("document.active"), r, "demo");
  ASSERT_TRUE(state.ok());
  // A state node takes no arguments, so its parameter schema is a closed object without
  // properties.
  EXPECT_EQ(json::to_text(state->parameters_schema).value(), R"({"additionalProperties":false,"type":"object"})");
  EXPECT_EQ(state->output_schema, build_state_output_schemas("document.active"));
  // One port per property of the built-in state schema follows result, so a property added to that
  // schema has to be added to this text.
  EXPECT_EQ(ports(state->outputs),
            "$exec(Execution Complete|execution) result!(result|object) active_layer(active_layer|integer) "
            "dirty!(dirty|boolean) groups(groups|object) height!(height|integer) id!(id|string) layers!(layers|array) "
            "name(name|any) save_path!(save_path|any) selected_layer_ids(selected_layer_ids|array) "
            "source_path!(source_path|any) width!(width|integer)");

  const auto image = describe_node_type(image_node("filter", R"({"filter":"invert","amount":1})"), r, "demo");
  ASSERT_TRUE(image.ok());
  EXPECT_EQ(json::to_text(image->output_schema).value(),
            R"({"description":"Native ARGB image buffer","title":"Image","type":"object"})");
  EXPECT_EQ(image->inputs[0].schema, image->output_schema);
  // The node's own defaults are an empty object here; the described defaults come from the
  // binding.
  EXPECT_EQ(image->defaults, parse(R"({"filter":"invert","amount":1})"));
  EXPECT_EQ(image->parameters_schema, parse(R"({"type":"object"})"));
  EXPECT_EQ(image->id, "demo.image");
  EXPECT_EQ(image->title, "Image");
  EXPECT_EQ(image->category, "Demo");
}

}  // namespace
}  // namespace tavelu::plugins
