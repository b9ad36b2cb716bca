// The ports of workflow nodes: the wiring rule's type table and messages,
// one wire per data input, cycles, and the placeholder for a port an edge
// names that the node's type lacks.

#include "desktop/panels/workflow/workflow_ports.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "desktop/panels/workflow/workflow_editor_model.h"
#include "workflow_fixtures.h"

namespace tavelu::desktop {
namespace {

using testing::port;
using ui::node_graph::InPin;
using ui::node_graph::NodeIndex;
using ui::node_graph::OutPin;
using ui::node_graph::Wire;

constexpr const char* incompatible = "Incompatible Port Types";
constexpr const char* cycle = "Cannot Create a Cycle";

// A node that carries its ports itself, with no catalogue behind its type. Pins are positions in
// these vectors: OutPin{n, 1} is the second entry of the outputs of n.
WorkflowEditorNode node_with(std::uint32_t id, std::vector<WorkflowPortEntry> inputs,
                             std::vector<WorkflowPortEntry> outputs) {
  return WorkflowEditorNode{.type = "t", .parameters = json::Value::object(), .id = id, .inputs = std::move(inputs),
                            .outputs = std::move(outputs)};
}

struct PortCase {
  const char* name;
  WorkflowPortEntry output;
  WorkflowPortEntry input;
  // The exact message expected, or nullopt where the wire is to be made.
  std::optional<std::string> refusal;
};

TEST(WorkflowPorts, TypesDecideWhetherAWireIsMade) {
  // The enums overlap by design: ab and bc share "b", ab and c share nothing, and none lists no
  // value at all, so it has nothing to offer an input.
  const json::Value ab = {{"type", "string"}, {"enum", {"a", "b"}}};
  const json::Value bc = {{"type", "string"}, {"enum", {"b", "c"}}};
  const json::Value c = {{"type", "string"}, {"enum", {"c"}}};
  const json::Value none = {{"type", "string"}, {"enum", json::Value::array()}};
  // The rule has a direction: every integer is a number, but not the reverse, so only the first of
  // the opening pair connects. "any" goes with plain data types on either side, yet never stands
  // in for execution or image, which connect only to their own kind.
  const PortCase cases[] = {
      {"integer into number", port("o", "integer"), port("i", "number"), std::nullopt},
      {"number into integer", port("o", "number"), port("i", "integer"), incompatible},
      {"integer into integer", port("o", "integer"), port("i", "integer"), std::nullopt},
      {"integer into any", port("o", "integer"), port("i", "any"), std::nullopt},
      {"any into execution", port("o", "any"), port("i", "execution"), incompatible},
      {"execution into any", port("o", "execution"), port("i", "any"), incompatible},
      {"execution into execution", port("o", "execution"), port("i", "execution"), std::nullopt},
      {"image into image", port("o", "image"), port("i", "image"), std::nullopt},
      {"image into any", port("o", "image"), port("i", "any"), incompatible},
      {"any into image", port("o", "any"), port("i", "image"), incompatible},
      {"any into string", port("o", "any"), port("i", "string"), std::nullopt},
      {"string into boolean", port("o", "string"), port("i", "boolean"), incompatible},
      {"object into object", port("o", "object"), port("i", "object"), std::nullopt},
      {"enums sharing a value", port("o", "string", ab), port("i", "string", bc), std::nullopt},
      {"enums sharing none", port("o", "string", ab), port("i", "string", c), incompatible},
      {"an empty output enum", port("o", "string", none), port("i", "string", ab), incompatible},
  };
  for (const PortCase& test : cases) {
    SCOPED_TRACE(test.name);
    // A fresh model for each case, so that the wire count of 0 or 1 speaks for this case alone.
    WorkflowNodeModel model;
    const NodeIndex from = model.insert(ImVec2(0, 0), node_with(0, {}, {test.output}));
    const NodeIndex to = model.insert(ImVec2(0, 0), node_with(1, {test.input}, {}));
    const auto refusal = connect_workflow_ports(model, OutPin{from, 0}, InPin{to, 0});
    EXPECT_EQ(refusal, test.refusal);
    // The message is not enough: a refusal must also leave no wire behind.
    EXPECT_EQ(model.wires().size(), test.refusal ? 0u : 1u);
  }
}

TEST(WorkflowPorts, ASecondWireOnADataInputReplacesTheFirstAndItsValue) {
  WorkflowNodeModel model;
  // In all three nodes pin 0 is execution and pin 1 is the number.
  const NodeIndex a = model.insert(ImVec2(0, 0), node_with(0, {}, {port("$exec", "execution"), port("n", "number")}));
  const NodeIndex b = model.insert(ImVec2(0, 0), node_with(1, {}, {port("$exec", "execution"), port("n", "number")}));
  WorkflowEditorNode target = node_with(2, {port("$exec", "execution"), port("width", "number")}, {});
  // "width" is the id of input 1, while "keep" belongs to no port. Wiring the input must drop the
  // first and leave the second.
  target.parameters = {{"width", 12}, {"keep", true}};
  const NodeIndex c = model.insert(ImVec2(0, 0), std::move(target));

  EXPECT_EQ(connect_workflow_ports(model, OutPin{a, 1}, InPin{c, 1}), std::nullopt);
  // A wired input takes its value from the wire, so the stored 12 is gone as soon as the first
  // wire is made.
  EXPECT_EQ(model[c].parameters, (json::Value{{"keep", true}}));
  EXPECT_EQ(connect_workflow_ports(model, OutPin{b, 1}, InPin{c, 1}), std::nullopt);
  // The second connection succeeds without a refusal and takes the first wire away by itself.
  EXPECT_FALSE(model.wires().contains(Wire{OutPin{a, 1}, InPin{c, 1}}));
  EXPECT_TRUE(model.wires().contains(Wire{OutPin{b, 1}, InPin{c, 1}}));
  EXPECT_EQ(model[c].inputs.size(), 2u) << "the pin stays";

  // The execution input waits for several predecessors.
  EXPECT_EQ(connect_workflow_ports(model, OutPin{a, 0}, InPin{c, 0}), std::nullopt);
  EXPECT_EQ(connect_workflow_ports(model, OutPin{b, 0}, InPin{c, 0}), std::nullopt);
  EXPECT_TRUE(model.wires().contains(Wire{OutPin{a, 0}, InPin{c, 0}}));
  EXPECT_TRUE(model.wires().contains(Wire{OutPin{b, 0}, InPin{c, 0}}));
  // Two execution wires and the one data wire from b that remained.
  EXPECT_EQ(model.wires().size(), 3u);
}

TEST(WorkflowPorts, CyclesAreRefusedAndLeaveTheModelAsItWas) {
  WorkflowNodeModel model;
  // Execution at pin 0 and "any" at pin 1 on both sides, so a wire between equal indices always
  // passes the type rule and only the cycle check can refuse it.
  const auto exec_node = [](std::uint32_t id) {
    return node_with(id, {port("$exec", "execution"), port("v", "any")}, {port("$exec", "execution"), port("v", "any")});
  };
  const NodeIndex a = model.insert(ImVec2(0, 0), exec_node(0));
  const NodeIndex b = model.insert(ImVec2(0, 0), exec_node(1));
  const NodeIndex c = model.insert(ImVec2(0, 0), exec_node(2));
  // An accepted wire into "v" would erase this value, so its survival shows that a refused one
  // touched nothing.
  model[a].parameters = {{"v", 1}};
  // The chain is a to b by execution, then b to c by data. Any wire back to a closes a loop.
  ASSERT_EQ(connect_workflow_ports(model, OutPin{a, 0}, InPin{b, 0}), std::nullopt);
  ASSERT_EQ(connect_workflow_ports(model, OutPin{b, 1}, InPin{c, 1}), std::nullopt);
  // A copy, to compare with after the refusals.
  const ui::node_graph::WireSet before = model.wires();

  // Closes the two-node loop over the existing wire from a to b.
  EXPECT_EQ(connect_workflow_ports(model, OutPin{b, 0}, InPin{a, 0}), std::optional<std::string>(cycle));
  // Through a data wire and an execution wire alike.
  EXPECT_EQ(connect_workflow_ports(model, OutPin{c, 1}, InPin{a, 1}), std::optional<std::string>(cycle));
  // A wire from a node to itself counts as a cycle too, with no other node involved.
  EXPECT_EQ(connect_workflow_ports(model, OutPin{a, 1}, InPin{a, 1}), std::optional<std::string>(cycle));
  EXPECT_EQ(model[a].parameters, (json::Value{{"v", 1}})) << "a refusal keeps the value";
  EXPECT_EQ(std::vector<Wire>(model.wires().begin(), model.wires().end()),
            std::vector<Wire>(before.begin(), before.end()));
}

TEST(WorkflowPorts, ShownInputsAndPlaceholdersForPortsTheTypeLacks) {
  application::NodeDescriptorMap catalogue;
  // With the added ports the type has the inputs $exec, height, mode, scale and crop, and the
  // outputs $exec, result and size.
  testing::add(catalogue, testing::node_type("resize",
                                             {port("height", "integer", json::Value::object(), true),
                                              port("mode", "string"), port("scale", "number"), port("crop", "boolean")},
                                             {port("size", "object")}));
  // Node 3 is the one looked at. Node 1 feeds its declared "crop" and an undeclared "width", and
  // node 3 itself sends from an undeclared "gone".
  const std::vector<engine::WorkflowEdge> edges = {
      {.from = 1, .output = "result", .to = 3, .input = "crop"},
      {.from = 1, .output = "result", .to = 3, .input = "width"},
      {.from = 3, .output = "gone", .to = 4, .input = "$exec"},
  };
  // "scale" is missing from the expected list: it is optional and has neither a value nor a wire.
  const auto entries =
      collect_node_parameter_entries("resize", json::Value{{"mode", "fast"}}, 3, catalogue, edges);
  std::vector<std::string> inputs;
  for (const auto& entry : entries.inputs) inputs.push_back(entry.id);
  // Execution, required, with a value, wired; then the placeholder.
  EXPECT_EQ(inputs, (std::vector<std::string>{"$exec", "height", "mode", "crop", "width"}));
  // Placeholders come after the declared ports, so the last entry is the one made for "width".
  const WorkflowPortEntry& width = entries.inputs.back();
  EXPECT_EQ(width.title, "width (Unavailable)");
  EXPECT_EQ(width.data_type, "any");
  EXPECT_EQ(width.schema, json::Value::object());
  EXPECT_FALSE(width.required);
  EXPECT_TRUE(placeholder_port(width));
  // Outputs are listed whether or not an edge uses them: $exec, result, size, and then the
  // placeholder "gone".
  ASSERT_EQ(entries.outputs.size(), 4u);
  EXPECT_EQ(entries.outputs.back().title, "gone (Unavailable)");

  // A type the catalogue lacks has only placeholders.
  const auto unknown = collect_node_parameter_entries("missing", json::Value::object(), 3, catalogue, edges);
  // Both edges into node 3 now need one, "crop" included, and no execution input is added.
  ASSERT_EQ(unknown.inputs.size(), 2u);
  EXPECT_EQ(unknown.inputs[0].title, "crop (Unavailable)");

  // The placeholder takes any output but execution and image ones.
  WorkflowNodeModel model;
  const NodeIndex target = model.insert(ImVec2(0, 0), node_with(3, entries.inputs, {}));
  const NodeIndex source = model.insert(
      ImVec2(0, 0), node_with(1, {}, {port("$exec", "execution"), port("picture", "image"), port("n", "integer")}));
  // Index 4 follows from the list checked above: $exec 0, height 1, mode 2, crop 3, width 4.
  const auto width_pin = InPin{target, 4};
  EXPECT_EQ(connect_workflow_ports(model, OutPin{source, 0}, width_pin), std::optional<std::string>(incompatible));
  EXPECT_EQ(connect_workflow_ports(model, OutPin{source, 1}, width_pin), std::optional<std::string>(incompatible));
  EXPECT_EQ(connect_workflow_ports(model, OutPin{source, 2}, width_pin), std::nullopt);
}

TEST(WorkflowPorts, PinLabels) {
  // port() titled this one "$exec", so the label comes from a fixed text and not from the port's
  // title. The side decides which: the same port reads differently as an output.
  EXPECT_EQ(input_pin_title(port("$exec", "execution")), "Execution Order");
  EXPECT_EQ(output_pin_title(port("$exec", "execution")), "Execution Complete");
  EXPECT_EQ(output_pin_title(port("result", "any")), "Full Result");
  WorkflowPortEntry titled = port("w", "number");
  // Set apart from the id "w" to show which is used where: the label takes the title, the hover
  // text the id and the data type.
  titled.title = "Width";
  EXPECT_EQ(input_pin_title(titled), "Width");
  EXPECT_EQ(pin_hover_text(titled), "w \u00B7 number");
  EXPECT_TRUE(execution_pin(port("$exec", "execution")));
  EXPECT_FALSE(execution_pin(titled));
}

}  // namespace
}  // namespace tavelu::desktop
