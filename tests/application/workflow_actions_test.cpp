// The workflow operations through the executor: reading, replacing and
// patching the document's graph as history steps, validating and running
// it as a pipeline, and reading public state for a running workflow.

#include "application/workflows/workflow_actions.h"

#include <gtest/gtest.h>

#include "workflow_fixture.h"

namespace tavelu::application::testing {
namespace {

// The edge feeds node 1's width into the layer_id that node 2 requires. Node 2 leaves out its
// parameters, and the x of 0.1 has no exact 32-bit form; both show up in what is read back.
const json::Value two_nodes = parse_json(R"({"version": 1, "nodes": [
    {"id": 1, "type": "action.t.make", "position": [0.1, 0], "parameters": {"size": 2}},
    {"id": 2, "type": "action.t.take", "position": [50, 0]}],
    "edges": [{"from": 1, "output": "width", "to": 2, "input": "layer_id"}]})");

// Wraps the operations in the object that workflow.patch expects; an empty list gives an empty
// array, not a missing member.
json::Value patch_list(std::vector<json::Value> operations) {
  return json::Value{{"operations", json::Value(std::move(operations))}};
}

// A document that never had a workflow still reads as a version 1 graph, and an empty graph counts
// as valid, with an empty order.
TEST(WorkflowActions, ReadingANewDocument) {
  WorkflowFixture fixture;
  const auto read = fixture.run("workflow.read");
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_EQ((*read)["result"], parse_json(R"({"graph": {"version": 1, "nodes": [], "edges": []},
                                              "validation": {"ok": true, "order": []}})"));
}

// Follows one document through a set, a patch, undo and redo, and then through changes that end
// where they began.
TEST(WorkflowActions, SetAndPatchAreHistorySteps) {
  WorkflowFixture fixture;
  const auto set = fixture.run("workflow.set", json::Value{{"graph", two_nodes}});
  ASSERT_TRUE(set.ok()) << set.error().message;
  // Coordinates come back as their 32-bit floats widened.
  EXPECT_EQ((*set)["result"]["graph"]["nodes"][0]["position"][0], 0.10000000149011612);
  // Node 2 was sent without parameters and reads back with an empty object.
  EXPECT_EQ((*set)["result"]["graph"]["nodes"][1]["parameters"], json::Value::object());
  // A copy, not a reference, because the document's own graph is changed by the patches that
  // follow and compared with this later.
  const engine::WorkflowGraph stored = fixture.session.document.workflow;
  const std::uint64_t entries = fixture.session.document.history.undo.count;

  const auto patched = fixture.run(
      "workflow.patch", patch_list({parse_json(R"({"op": "move_node", "id": 2, "position": [60, 5]})"),
                                    parse_json(R"({"op": "set_parameters", "id": 1, "parameters": {"size": 3}})")}));
  ASSERT_TRUE(patched.ok()) << patched.error().message;
  // Two operations in one call make a single step, so one undo takes back both the move and the
  // new parameters.
  EXPECT_EQ(fixture.session.document.history.undo.count, entries + 1);
  const engine::WorkflowGraph after = fixture.session.document.workflow;
  EXPECT_EQ(after.nodes[1].position[0], 60.0f);

  ASSERT_TRUE(fixture.run("history.undo").ok());
  EXPECT_TRUE(fixture.session.document.workflow == stored);
  ASSERT_TRUE(fixture.run("history.redo").ok());
  EXPECT_TRUE(fixture.session.document.workflow == after);

  // No history step for nothing: an empty patch list, the same graph set
  // again, or patches that cancel out.
  const std::uint64_t now = fixture.session.document.history.undo.count;
  ASSERT_TRUE(fixture.run("workflow.patch", patch_list({})).ok());
  // The graph read back holds the widened coordinate 0.10000000149011612, which narrows to the
  // same float again, so setting it changes nothing.
  const json::Value same = (*fixture.run("workflow.read"))["result"]["graph"];
  ASSERT_TRUE(fixture.run("workflow.set", json::Value{{"graph", same}}).ok());
  // Node 7 is added and removed, and node 1 goes to 0 and back to 0.1. Each patch alone is a
  // change, so whether a step is recorded must depend on the graph after the last patch compared
  // with the graph before the first.
  ASSERT_TRUE(fixture.run("workflow.patch",
                          patch_list({parse_json(R"({"op": "add_node", "node": [7, "action.t.make", [0, 0]]})"),
                                      parse_json(R"({"op": "move_node", "id": 1, "position": [0, 0]})"),
                                      parse_json(R"({"op": "remove_node", "id": 7})"),
                                      parse_json(R"({"op": "move_node", "id": 1, "position": [0.1, 0]})")}))
                  .ok());
  EXPECT_EQ(fixture.session.document.history.undo.count, now);
  EXPECT_TRUE(fixture.session.document.workflow == after);
}

// Every row starts from the same stored graph, and must leave the graph, the undo count and the
// session revision as they were.
TEST(WorkflowActions, RefusedChangesLeaveGraphAndHistory) {
  WorkflowFixture fixture;
  ASSERT_TRUE(fixture.run("workflow.set", json::Value{{"graph", two_nodes}}).ok());
  const engine::WorkflowGraph stored = fixture.session.document.workflow;
  const std::uint64_t entries = fixture.session.document.history.undo.count;
  const std::uint64_t revision = fixture.session.revision;
  struct Case {
    const char* name;
    json::Value args;
    ActionError error;
  };
  // One more than the 256 allowed. Each entry is readable by itself, so only the length of the
  // list can be refused.
  std::vector<json::Value> many(257, parse_json(R"({"op": "remove_node", "id": 1})"));
  // The rows follow a patch list through its stages. All patches are read first: the malformed
  // second one is reported although the first names an absent node. The patched graph is checked
  // next, where connecting the existing edge again is a duplicate. Planning comes last: without
  // its edge node 2 is still a proper node, but its required layer_id has no source.
  const std::vector<Case> cases = {
      {"unknown node type", patch_list({parse_json(R"({"op": "add_node", "node": [9, "action.nothing", [0, 0]]})")}),
       {"missing_node_type", "action.nothing"}},
      {"absent node", patch_list({parse_json(R"({"op": "remove_node", "id": 9})")}), {"invalid_workflow", "Node does not exist"}},
      {"a malformed later patch is reported before an earlier one applies",
       patch_list({parse_json(R"({"op": "remove_node", "id": 9})"), parse_json(R"({"op": "remove_node"})")}),
       {"invalid_arguments", "missing field `id`"}},
      {"graph check after the patches", patch_list({parse_json(R"({"op": "connect", "edge": [1, "width", 2, "layer_id"]})")}),
       {"invalid_workflow", "Invalid or duplicate edge reference"}},
      {"planning after the check", patch_list({parse_json(R"({"op": "disconnect", "edge": [1, "width", 2, "layer_id"]})")}),
       {"invalid_workflow", "Node 2 (t.take): Missing argument layer_id"}},
      {"graph with an unknown member", json::Value{{"graph", parse_json(R"({"version": 1, "nodes": [], "edges": [], "name": "x"})")}},
       {"invalid_arguments", "args.graph has unknown field: name"}},
      {"257 patches", patch_list(many), {"invalid_arguments", "args.operations array length is out of range"}},
  };
  // The fixture is shared by all rows, so each one relies on the refusals before it having changed
  // nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only a whole-graph row has a "graph" member, which is enough to pick the action.
    const char* action = c.args.contains("graph") ? "workflow.set" : "workflow.patch";
    const auto outcome = fixture.run(action, c.args);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error().code, c.error.code);
    // Compares the beginning only, because the executor may add its step count to the message.
    EXPECT_TRUE(outcome.error().message.starts_with(c.error.message)) << outcome.error().message;
    EXPECT_TRUE(fixture.session.document.workflow == stored);
    EXPECT_EQ(fixture.session.document.history.undo.count, entries);
    EXPECT_EQ(fixture.session.revision, revision);
  }
  // The handler itself reads all 257 before it counts them.
  many.back() = parse_json(R"({"op": "what"})");
  // Goes straight to the handler, since through the executor the argument schema already refuses
  // 257 entries, as the last row above shows. With the final entry unreadable the answer is
  // invalid_arguments, not workflow_limit.
  const auto malformed = handle_workflow_action(fixture.session, Operation::workflow_patch, patch_list(many));
  ASSERT_FALSE(malformed.ok());
  EXPECT_EQ(malformed.error().code, "invalid_arguments");
  // With the last entry readable again, reading succeeds and the handler's own limit answers.
  many.back() = parse_json(R"({"op": "remove_node", "id": 1})");
  const auto counted = handle_workflow_action(fixture.session, Operation::workflow_patch, patch_list(many));
  EXPECT_EQ(error_of(counted), (ActionError{"workflow_limit", "At most 256 patches are allowed"}));
}

// Both actions must treat expected_revision alike, so the same three bad values are sent to each.
TEST(WorkflowActions, TheRevisionGuard) {
  WorkflowFixture fixture;
  // Moves the session to revision 1, so that the conflict message has a number other than the
  // starting one.
  ASSERT_TRUE(fixture.run("brush.set", json::Value{{"radius", 2}}).ok());
  for (const char* action : {"workflow.validate", "workflow.run"}) {
    SCOPED_TRACE(action);
    // 3.0 is refused although it is a whole number: the guard wants an integer in the JSON itself,
    // and reports that before it compares revisions.
    EXPECT_EQ(error_of(fixture.run(action, json::Value{{"expected_revision", 3.0}})),
              (ActionError{"invalid_arguments", failed_first("expected_revision must be a u64 integer")}));
    // A proper integer that differs from the current revision 1 is a conflict, not a bad argument.
    EXPECT_EQ(error_of(fixture.run(action, json::Value{{"expected_revision", 7}})),
              (ActionError{"revision_conflict", failed_first("Current revision is 1")}));
    EXPECT_EQ(error_of(fixture.run(action, json::Value{{"expected_revision", -1}})).code, "invalid_arguments");
  }
  // The current revision lets the request go on: an empty graph plans, and
  // its pipeline of no steps is refused (by the catalog schema of
  // "pipeline.run", before the runner's own count).
  EXPECT_TRUE(fixture.run("workflow.validate", json::Value{{"expected_revision", 1}}).ok());
  EXPECT_EQ(error_of(fixture.run("workflow.run", json::Value{{"expected_revision", 1}})),
            (ActionError{"invalid_arguments", failed_first("args.steps array length is out of range")}));
}

// Validates and then runs a graph passed as an argument, while the document's own workflow stays
// empty.
TEST(WorkflowActions, ValidateAndRunAGraph) {
  WorkflowFixture fixture;
  const auto validated = fixture.run("workflow.validate", json::Value{{"graph", two_nodes}});
  ASSERT_TRUE(validated.ok()) << validated.error().message;
  const json::Value& plan = (*validated)["result"];
  EXPECT_EQ(plan["ok"], true);
  EXPECT_EQ(plan["executed"], false);
  EXPECT_EQ(plan["order"], json::Value::array({1, 2}));
  // Node 2 takes its layer_id from node 1's output, a value that exists only once node 1 has run,
  // so its arguments can't be fully checked in advance.
  EXPECT_EQ(plan["deferred_validation"], json::Value::array({"node_2"}));
  // Validating a graph does not store it in the document.
  EXPECT_TRUE(fixture.session.document.workflow.nodes.empty());
  EXPECT_EQ(error_of(fixture.run("workflow.validate", json::Value{{"graph", parse_json(R"({"version": 1,
      "nodes": [{"id": 1, "type": "action.none", "position": [0, 0]}], "edges": []})")}})),
            (ActionError{"missing_node_type", failed_first("action.none")}));

  const auto ran = fixture.run("workflow.run", json::Value{{"graph", two_nodes}});
  ASSERT_TRUE(ran.ok()) << ran.error().message;
  const json::Value& reply = (*ran)["result"];
  EXPECT_EQ(reply["ok"], true);
  EXPECT_EQ(reply["dry_run"], false);
  EXPECT_EQ(reply["completed_nodes"], json::Value::array({1, 2}));
  EXPECT_EQ(reply["failed_node"], nullptr);
  // Results are keyed by step name, "node_" and the node's id, while completed_nodes holds the
  // plain ids.
  EXPECT_EQ(reply["results"]["node_1"]["result"]["width"], 40);
  // The results are given once, at the top of the reply, and left out of the execution record.
  EXPECT_FALSE(reply["execution"].contains("results"));
  EXPECT_EQ(reply["execution"]["completed"], json::Value::array({"node_1", "node_2"}));
  // Exactly one call, although the graph was also validated earlier: validation does not reach the
  // handler.
  ASSERT_EQ(fixture.ran["t.take"].size(), 1u);
  // The 40 that t.make answered as width has travelled along the edge into layer_id.
  EXPECT_EQ(fixture.ran["t.take"][0], parse_json(R"({"layer_id": 40})"));
  // A finished run must not stay listed as running.
  EXPECT_TRUE(fixture.session.running_workflows.empty());

  // A dry run succeeds with nothing completed and no results, because no node is executed.
  const auto dry = fixture.run("workflow.run", json::Value{{"graph", two_nodes}, {"dry_run", true}});
  ASSERT_TRUE(dry.ok());
  EXPECT_EQ((*dry)["result"]["completed_nodes"], json::Value::array());
  EXPECT_EQ((*dry)["result"]["results"], json::Value::object());
  EXPECT_EQ((*dry)["result"]["dry_run"], true);
}

TEST(WorkflowActions, ARunWhoseSecondNodeFails) {
  WorkflowFixture fixture;
  // Replaces only the handler; the action keeps its schemas, so the graph still plans and the
  // failure comes while node 2 runs.
  fixture.host.handlers["t.take"] = [](PaintingSession&, const json::Value&) -> Result<json::Value> {
    return fail(new_action_error("took_nothing", "no"));
  };
  const auto ran = fixture.run("workflow.run", json::Value{{"graph", two_nodes}});
  // The action itself succeeds even though a node failed. Callers have to look at "ok" in the
  // reply.
  ASSERT_TRUE(ran.ok()) << ran.error().message;
  const json::Value& reply = (*ran)["result"];
  EXPECT_EQ(reply["ok"], false);
  EXPECT_EQ(reply["failed_node"], 2);
  // Node 1 stays listed as completed: the failure of a later node does not erase it.
  EXPECT_EQ(reply["completed_nodes"], json::Value::array({1}));
  EXPECT_EQ(reply["execution"]["error"]["code"], "took_nothing");
}

TEST(WorkflowActions, PublicStateForARunningWorkflow) {
  WorkflowFixture fixture;
  // A state whose action is not registered, so it can be found by its id but not answered.
  plugins::StateDefinition broken;
  broken.id = "t.broken";
  broken.action = "no.such.action";
  broken.output_schema = json::Value{{"type", "object"}};
  fixture.registry.states["t.broken"] = broken;
  const auto active = fixture.run("workflow.state", json::Value{{"resource", "document.active"}});
  ASSERT_TRUE(active.ok()) << active.error().message;
  EXPECT_EQ((*active)["result"]["id"], "active");
  // The inner error is kept as JSON text inside the message, under the one code
  // state_query_failed.
  EXPECT_EQ(error_of(fixture.run("workflow.state", json::Value{{"resource", "nothing.here"}})),
            (ActionError{"state_query_failed", failed_first(R"({"code":"unknown_resource","message":"nothing.here"})")}));
  EXPECT_EQ(error_of(fixture.run("workflow.state", json::Value{{"resource", "t.broken"}})).code, "state_query_failed");
}

TEST(WorkflowActions, TheNodeCatalog) {
  WorkflowFixture fixture;
  const auto catalog = fixture.run("node.catalog");
  ASSERT_TRUE(catalog.ok()) << catalog.error().message;
  const json::Value& reply = (*catalog)["result"];
  EXPECT_EQ(reply["version"], 1);
  EXPECT_EQ(reply["unknown_outputs"], "any; validated at runtime");
  EXPECT_EQ(reply["workflow_schema"]["type"], "object");
  EXPECT_EQ(reply["image_graph_schema"]["type"], "object");
  // Gathered in the order of the reply, so that the order itself can be tested.
  std::vector<std::string> ids;
  for (const json::Value& node : reply["nodes"]) ids.push_back(node["id"]);
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
  // One id is looked for from each source: actions get the prefix "action.", states get "state.",
  // and registered node types keep their own id.
  EXPECT_NE(std::find(ids.begin(), ids.end(), "action.t.make"), ids.end());
  EXPECT_NE(std::find(ids.begin(), ids.end(), "state.workspace.ui"), ids.end());
  EXPECT_NE(std::find(ids.begin(), ids.end(), "compositing.blend"), ids.end());
}

}  // namespace
}  // namespace tavelu::application::testing
