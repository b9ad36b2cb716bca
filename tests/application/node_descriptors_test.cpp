// The node descriptor map built from the registry, its JSON form, and the
// check of typed image-graph nodes against it.

#include "application/workflows/node_descriptors.h"

#include <gtest/gtest.h>

#include "workflow_fixture.h"

namespace tavelu::application::testing {
namespace {

// Builds registries, collects their node descriptors into a map keyed by node id, and compares
// entries with the expected owner, title, ports and JSON. States and actions in the registry
// become generated entries, which declared node types can replace. The last test hands a registry
// and single-node lists to the image node check, so a refusal there can come only from that one
// node or from what the registry lacks.
TEST(NodeDescriptors, AnEmptyRegistryStillDescribesTheBuiltInStates) {
  TestRegistry empty;
  empty.loaded_ids = {"painting"};
  const NodeDescriptorMap map = collect_node_descriptors(empty);
  // All eight entries come from the built-in states, since the registry holds only a loaded id.
  ASSERT_EQ(map.size(), 8u);
  EXPECT_EQ(map.at("state.document.active").owner, "core");
  EXPECT_EQ(map.at("state.document.active").title, "Active canvas, layers, source file and save location");
  EXPECT_EQ(map.at("state.document.active").category, "Public State");
  // A loaded plugin whose id and a dot begin the name owns it.
  EXPECT_EQ(map.at("state.painting.tool").owner, "painting");
  EXPECT_TRUE(map.at("state.painting.tool").read_only);
}

TEST(NodeDescriptors, GeneratedAndDeclaredTypes) {
  WorkflowFixture fixture;
  // Both ids are dotted prefixes of "ink.deep.level", so the longer one has to win.
  // "inkwell.level" begins with "ink" but not with "ink.", so no plugin owns it and it falls to
  // "core".
  fixture.registry.loaded_ids = {"ink", "ink.deep"};
  plugins::StateDefinition state;
  state.id = "ink.deep.level";
  state.title = "Level";
  state.action = "canvas.info";
  state.output_schema = parse_json(R"({"type": "object"})");
  // The assignment copies the definition, so changing the id of the same object below leaves this
  // entry alone.
  fixture.registry.states[state.id] = state;
  state.id = "inkwell.level";
  fixture.registry.states[state.id] = state;
  // A declared node type replaces the generated one of the same id.
  plugins::NodeTypeDefinition declared;
  declared.id = "action.t.make";
  declared.title = "Declared";
  declared.category = "Mine";
  declared.binding = plugins::ActionBinding{"t.make"};
  fixture.registry.node_types[declared.id] = plugins::RegisteredNodeType{"ink", declared};

  const NodeDescriptorMap map = collect_node_descriptors(fixture.registry);
  EXPECT_EQ(map.at("state.ink.deep.level").owner, "ink.deep");
  EXPECT_EQ(map.at("state.inkwell.level").owner, "core");
  EXPECT_EQ(map.at("action.t.make").title, "Declared");
  EXPECT_EQ(map.at("action.t.make").owner, "ink");
  EXPECT_EQ(map.at("action.canvas.info").owner, "core");
  EXPECT_EQ(map.at("action.canvas.info").category, "Actions");

  // A generated action node takes its argument mode and parameter schema from the action.
  const plugins::NodeTypeDescriptor& count = map.at("action.t.count");
  EXPECT_EQ(count.argument_mode, "value");
  EXPECT_EQ(count.parameters_schema, parse_json(R"({"type": "object", "required": ["value"],
      "properties": {"value": {"type": "integer", "minimum": 0}}, "additionalProperties": false})"));
  // One execution port and one port for the single schema property make two. Parameter ports
  // therefore start at index 1.
  ASSERT_EQ(count.inputs.size(), 2u);
  EXPECT_EQ(count.inputs[0].id, "$exec");
  EXPECT_EQ(count.inputs[1].id, "value");
  // Without an output schema: {} and a result port of any type.
  const plugins::NodeTypeDescriptor& label = map.at("action.t.label");
  EXPECT_EQ(label.output_schema, json::Value::object());
  // Further outputs may follow; only index 1 has to exist for the reads below.
  ASSERT_GE(label.outputs.size(), 2u);
  EXPECT_EQ(label.outputs[1].id, "result");
  EXPECT_EQ(label.outputs[1].data_type, "any");

  // The written inputs keep the port order, so index 1 is again the first parameter. Its property
  // has no title of its own, and the title repeats the id.
  const json::Value written = node_descriptor_to_value(map.at("action.t.take"));
  EXPECT_EQ(written["binding"], parse_json(R"({"kind": "action", "action": "t.take"})"));
  EXPECT_EQ(written["domain"], "workflow");
  EXPECT_EQ(written["inputs"][1], parse_json(R"({"id": "layer_id", "title": "layer_id", "data_type": "integer",
      "schema": {"type": "integer"}, "required": true})"));
  // The resource is the node id without its "state." prefix.
  EXPECT_EQ(node_descriptor_to_value(map.at("state.document.active"))["binding"],
            parse_json(R"({"kind": "state", "resource": "document.active"})"));
  EXPECT_EQ(node_descriptor_to_value(map.at("compositing.blend"))["binding"]["kind"], "image");
}

TEST(NodeDescriptors, TypedImageNodesAgainstTheirDescriptors) {
  WorkflowFixture fixture;
  // A nullopt type makes an untyped node, which needs no descriptor; fields not set here keep
  // their defaults.
  const auto node = [](std::optional<std::string> type, engine::NodeKind kind) {
    engine::Node n;
    n.node_type = std::move(type);
    n.kind = std::move(kind);
    return n;
  };
  struct Case {
    const char* name;
    engine::Node node;
    // Empty when the node must be accepted.
    std::optional<ActionError> error;
  };
  // The order of the checks shows here: an Output node typed "action.t.make" is refused for its
  // domain, before its kind is compared. The opacity case has the matching kind, so only its value
  // 2 can be at fault.
  const std::vector<Case> cases = {
      {"untyped", node(std::nullopt, engine::NodeKind::Output{}), std::nullopt},
      {"typed blend", node("compositing.blend", engine::NodeKind::Blend{engine::BlendMode::multiply, 0.5f}), std::nullopt},
      {"unknown type", node("compositing.glow", engine::NodeKind::Output{}), ActionError{"missing_node_type", "compositing.glow"}},
      {"generated action type", node("action.t.make", engine::NodeKind::Output{}),
       ActionError{"node_domain", "Image graphs can only use image nodes"}},
      {"another kind", node("compositing.blend", engine::NodeKind::Mix{0.5f}),
       ActionError{"node_binding", "Node type does not match the image operation"}},
      {"opacity outside the schema", node("compositing.blend", engine::NodeKind::Blend{engine::BlendMode::normal, 2.0f}),
       ActionError{"invalid_arguments", "args.opacity is out of range"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<engine::Node> nodes = {c.node};
    const Status checked = check_image_node_type(fixture.registry, nodes);
    if (c.error) {
      ASSERT_FALSE(checked.ok());
      EXPECT_EQ(checked.error(), *c.error);
    } else {
      EXPECT_TRUE(checked.ok()) << checked.error().message;
    }
  }
  // An empty map refuses every typed node.
  const std::vector<engine::Node> typed = {node("compositing.blend", engine::NodeKind::Output{})};
  // Output does not match a blend type either, yet the missing type is reported, so the lookup
  // comes first.
  EXPECT_EQ(check_image_node_type(TestRegistry{}, typed).error().code, "missing_node_type");
}

}  // namespace
}  // namespace tavelu::application::testing
