// Planning workflow graphs into pipeline steps: the run order (against
// Python's graphlib), the checks against the node descriptors, and how
// edges become result references.

#include "application/workflows/workflow_planner.h"

#include <gtest/gtest.h>

#include "plugins/catalog/state_output_schemas.h"
#include "reference_script.h"
#include "workflow_fixture.h"

namespace tavelu::application::testing {
namespace {

ActionError plan_error(const WorkflowFixture& fixture, std::string_view graph) {
  auto plan = plan_workflow(fixture.session, graph_of(graph));
  return plan.ok() ? ActionError{"(none)", "planned"} : plan.error();
}

TEST(WorkflowOrderReference, MatchesGraphlibWithTheSmallestReadyIdFirst) {
  const auto cases = tavelu::testing::reference_json_lines("tests/application/reference/workflow_order.py 120");
  // The script's argument and the size check have to name the same number. Without the check, a
  // script that printed nothing would leave the loop empty and the test green.
  ASSERT_EQ(cases.size(), 120u);
  WorkflowFixture fixture;
  for (const json::Value& c : cases) {
    SCOPED_TRACE(c.dump());
    engine::WorkflowGraph graph;
    for (const json::Value& id : c["nodes"])
      graph.nodes.push_back(engine::WorkflowNode{id.get<std::uint32_t>(), "state.document.active", {0, 0}, {}});
    // An edge in the reference is a pair [from, to]. Using "$exec" at both ends makes it a pure
    // ordering edge, so no parameter or port type can influence the result.
    for (const json::Value& edge : c["edges"])
      graph.edges.push_back(engine::WorkflowEdge{edge[0].get<std::uint32_t>(), "$exec", edge[1].get<std::uint32_t>(), "$exec"});
    auto plan = plan_workflow(fixture.session, graph);
    // The presence of "cycle" alone decides, its value is not read. The loop has to go on to the
    // next case here, because a refused plan has no order or steps to compare.
    if (c.contains("cycle")) {
      ASSERT_FALSE(plan.ok());
      EXPECT_EQ(plan.error(), (ActionError{"invalid_workflow", "The graph contains a cycle"}));
      continue;
    }
    ASSERT_TRUE(plan.ok()) << plan.error().message;
    EXPECT_EQ(json::Value(plan->order), c["order"]);
    // This has to stop the test when it fails, since the loop below indexes steps with positions
    // taken from order.
    ASSERT_EQ(plan->steps.size(), plan->order.size());
    for (std::size_t i = 0; i < plan->order.size(); ++i)
      EXPECT_EQ(plan->steps[i]["id"], node_step_id(plan->order[i]));
  }
}

TEST(WorkflowPlanner, OrderAndSteps) {
  WorkflowFixture fixture;
  // The nodes are listed as 5, 2, 9 and nothing connects them, so all are ready at once and the
  // smallest id goes first: 2, 5, 9. The listing order has no effect.
  auto unconnected = plan_workflow(fixture.session, graph_of(R"({"version":1,"nodes":[
      [5,"state.document.active",[0,0]],[2,"state.document.active",[0,0]],[9,"state.document.active",[0,0]]],"edges":[]})"));
  ASSERT_TRUE(unconnected.ok()) << unconnected.error().message;
  EXPECT_EQ(unconnected->order, (std::vector<std::uint32_t>{2, 5, 9}));
  json::Value state_step = parse_json(R"({"id": "node_2", "action": "workflow.state", "args": {"resource": "document.active"}})");
  // The schema comes from the same builder the plugins use, so a change to the schema's content
  // needs no edit here. The step is compared whole, which means an additional member in it would
  // fail the test.
  state_step["output_schema"] = plugins::build_state_output_schemas("document.active");
  EXPECT_EQ(unconnected->steps[0], state_step);

  // Node 2 has the smallest id and is listed first, but it waits for both edges. Nodes 5 and 9 are
  // ready, 5 goes before 9, and only then does 2 follow.
  auto joined = plan_workflow(fixture.session, graph_of(R"({"version":1,"nodes":[
      [2,"action.t.take",[0,0],{"n":1}],[9,"action.t.make",[0,0]],[5,"action.t.make",[0,0]]],
      "edges":[[9,"width",2,"layer_id"],[5,"$exec",2,"$exec"]]})"));
  ASSERT_TRUE(joined.ok()) << joined.error().message;
  EXPECT_EQ(joined->order, (std::vector<std::uint32_t>{5, 9, 2}));
  // Only node_2 takes an argument from another step, and that value does not exist until the step
  // has run, so its arguments cannot be fully checked while planning.
  EXPECT_EQ(joined->deferred_validation, (std::vector<std::string>{"node_2"}));
  // The literal n stays beside the reference. The "$exec" edge from node 5 affects the order and
  // adds no argument.
  EXPECT_EQ(joined->steps[2]["args"], parse_json(R"({"n": 1, "layer_id": {"$ref": "node_9#/result/width"}})"));
  EXPECT_EQ(joined->steps[2]["action"], "t.take");

  // A port id that needs escaping in the pointer, and the port "result".
  auto escaped = plan_workflow(fixture.session, graph_of(R"({"version":1,"nodes":[
      [1,"action.t.make",[0,0]],[2,"action.t.take",[0,0]],[3,"action.t.count",[0,0]],[4,"action.t.one",[0,0]]],
      "edges":[[1,"a/b~c",2,"layer_id"],[4,"result",3,"value"]]})"));
  ASSERT_TRUE(escaped.ok()) << escaped.error().message;
  // JSON Pointer writes "~" as "~0" and "/" as "~1", so a/b~c becomes a~1b~0c. The "~" has to be
  // replaced first, or the "~" of a fresh "~1" would be escaped again.
  EXPECT_EQ(escaped->steps[1]["args"]["layer_id"], parse_json(R"({"$ref": "node_1#/result/a~1b~0c"})"));
  // Node 3 waits for node 4, so the order is 1, 2, 4, 3 and index 3 is node 3. The port "result"
  // stands for the whole result, hence no further pointer segment, and in value mode the reference
  // is the arguments themselves, not a member "value".
  EXPECT_EQ(escaped->steps[3]["args"], parse_json(R"({"$ref": "node_4#/result"})"));

  // A node in value mode takes its parameter "value" as the arguments.
  auto valued = plan_workflow(fixture.session, graph_of(R"({"version":1,"nodes":[[1,"action.t.count",[0,0],{"value":3}]],"edges":[]})"));
  ASSERT_TRUE(valued.ok()) << valued.error().message;
  EXPECT_EQ(valued->steps[0]["args"], 3);
  EXPECT_TRUE(valued->deferred_validation.empty());
  // A graph without nodes is a valid plan with nothing to run, not an error.
  auto empty = plan_workflow(fixture.session, engine::WorkflowGraph{});
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->order.empty());
  EXPECT_TRUE(empty->steps.empty());
}

// Code and message are both compared, so a case also fixes which check speaks first when a graph
// breaks several rules.
TEST(WorkflowPlanner, Refusals) {
  WorkflowFixture fixture;
  const std::string prefix_take = "Node 2 (t.take): ";
  struct Case {
    const char* name;
    std::string graph;
    ActionError error;
  };
  // The image node row also has unknown ports and a self edge, yet the image error is the one
  // reported, so that check precedes the port and cycle checks. A missing argument is
  // invalid_workflow, while a value that is present but unacceptable is invalid_arguments. The
  // value -1 is refused by the action itself, and the planner still puts the node and action in
  // front of the message.
  const std::vector<Case> cases = {
      {"a limit first", R"({"version":2,"nodes":[],"edges":[]})",
       {"invalid_workflow", "Graph version, node count or size exceeds limits"}},
      {"unknown type", R"({"version":1,"nodes":[[1,"action.none",[0,0]]],"edges":[]})", {"missing_node_type", "action.none"}},
      {"image node", R"({"version":1,"nodes":[[1,"compositing.blend",[0,0]]],"edges":[[1,"zz",1,"zz"]]})",
       {"invalid_workflow", "Image nodes cannot connect to JSON workflows"}},
      {"$ref in parameters", R"({"version":1,"nodes":[[1,"action.t.label",[0,0],{"a":{"b":[{"$ref":"x"}]}}]],"edges":[]})",
       {"invalid_workflow", "$ref is reserved in node parameters; use edges for dependencies"}},
      {"unknown output", R"({"version":1,"nodes":[[1,"action.t.make",[0,0]],[2,"action.t.take",[0,0]]],"edges":[[1,"depth",2,"layer_id"]]})",
       {"invalid_workflow", "Unknown output port depth"}},
      {"unknown input", R"({"version":1,"nodes":[[1,"action.t.make",[0,0]],[2,"action.t.take",[0,0]]],"edges":[[1,"width",2,"depth"]]})",
       {"invalid_workflow", "Unknown input port depth"}},
      {"incompatible types", R"({"version":1,"nodes":[[1,"action.t.make",[0,0]],[2,"action.t.label",[0,0]]],"edges":[[1,"width",2,"label"]]})",
       {"invalid_workflow", "Incompatible port types: integer \u2192 string"}},
      {"two edges into one input",
       R"({"version":1,"nodes":[[1,"action.t.make",[0,0]],[2,"action.t.take",[0,0]]],"edges":[[1,"width",2,"layer_id"],[1,"a/b~c",2,"layer_id"]]})",
       {"invalid_workflow", "A parameter cannot connect to multiple outputs"}},
      {"literal and edge",
       R"({"version":1,"nodes":[[1,"action.t.make",[0,0]],[2,"action.t.take",[0,0],{"layer_id":3}]],"edges":[[1,"width",2,"layer_id"]]})",
       {"invalid_workflow", "A parameter cannot use both a literal and an edge"}},
      {"self edge", R"({"version":1,"nodes":[[4,"action.t.make",[0,0]]],"edges":[[4,"$exec",4,"$exec"]]})",
       {"invalid_workflow", "The graph contains a cycle"}},
      {"missing argument", R"({"version":1,"nodes":[[1,"action.t.make",[0,0]],[2,"action.t.take",[0,0]]],"edges":[]})",
       {"invalid_workflow", prefix_take + "Missing argument layer_id"}},
      {"argument outside the schema",
       R"({"version":1,"nodes":[[2,"action.t.take",[0,0],{"layer_id":"x"}]],"edges":[]})",
       {"invalid_arguments", prefix_take + "args.layer_id requires integer"}},
      {"value mode without a value", R"({"version":1,"nodes":[[1,"action.t.count",[0,0]]],"edges":[]})",
       {"invalid_workflow", "Node 1 (t.count): Missing argument value"}},
      {"the action's own check", R"({"version":1,"nodes":[[1,"action.t.count",[0,0],{"value":-1}]],"edges":[]})",
       {"invalid_arguments", "Node 1 (t.count): args.value is out of range"}},
  };
  for (const Case& c : cases) EXPECT_EQ(plan_error(fixture, c.graph), c.error) << c.name;
  // Two ordering edges into one node are allowed.
  EXPECT_EQ(plan_error(fixture, R"({"version":1,"nodes":[[1,"action.t.make",[0,0]],[2,"action.t.make",[0,0]],
      [3,"action.t.make",[0,0]]],"edges":[[1,"$exec",3,"$exec"],[2,"$exec",3,"$exec"]]})"),
            (ActionError{"(none)", "planned"}));
}

TEST(WorkflowPlanner, PortCompatibility) {
  // The default schema is an empty object, which means no "enum" and therefore no restriction on
  // the values.
  const auto port = [](std::string type, json::Value schema = json::Value::object()) {
    return plugins::NodePort{"p", "p", std::move(type), std::move(schema), false};
  };
  const auto enumerated = [&](std::string type, json::Value values) { return port(std::move(type), json::Value{{"enum", values}}); };
  struct Case {
    plugins::NodePort output;
    plugins::NodePort input;
    bool compatible;
  };
  // An integer fits a number but not the reverse, and "any" matches neither image nor execution.
  // Two enums need one value in common: {a, b} into {b, c} share b and pass, {a} into {c} do not.
  // An empty enum shares nothing and is refused, unlike a port with no enum, which may feed an
  // enumerated input.
  const std::vector<Case> cases = {
      {port("integer"), port("number"), true},       {port("number"), port("integer"), false},
      {port("string"), port("any"), true},           {port("any"), port("string"), true},
      {port("image"), port("any"), false},           {port("execution"), port("any"), false},
      {port("image"), port("image"), true},          {port("any"), port("execution"), false},
      {port("string"), port("number"), false},
      {enumerated("string", json::Value::array({"a", "b"})), enumerated("string", json::Value::array({"b", "c"})), true},
      {enumerated("string", json::Value::array({"a"})), enumerated("string", json::Value::array({"c"})), false},
      {enumerated("string", json::Value::array()), enumerated("string", json::Value::array({"c"})), false},
      {port("string"), enumerated("string", json::Value::array({"c"})), true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(port_types_compatible(c.output, c.input), c.compatible)
        << c.output.data_type << c.output.schema.dump() << " into " << c.input.data_type << c.input.schema.dump();
}

TEST(WorkflowPlanner, NodeIdsOfStepIds) {
  // The prefix has to be exactly "node_", and the rest a whole decimal number with an optional
  // plus sign that fits 32 bits. 4294967295 is the last id accepted; 4294967296 gives no id rather
  // than wrapping to 0. As node_0 is valid, an id of 0 must not be taken for a missing one.
  const std::vector<std::pair<std::string, std::optional<std::uint32_t>>> cases = {
      {"node_7", 7},        {"node_+7", 7},          {"node_0", 0},           {"node_4294967295", 4294967295u},
      {"node_", {}},        {"node_+", {}},          {"node_-1", {}},         {"node_7a", {}},
      {"node_4294967296", {}}, {"nodes_7", {}},      {"7", {}},
  };
  for (const auto& [text, id] : cases) EXPECT_EQ(node_id_from_step_id(text), id) << text;
}

}  // namespace
}  // namespace tavelu::application::testing
