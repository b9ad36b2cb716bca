// Workflow patches: their JSON form and what each does to a working graph.

#include "engine/workflow/workflow_patch.h"

#include <gtest/gtest.h>

#include <string>

#include "common/json/json.h"
#include "engine/forms/workflow_graph.h"
#include "engine/forms/workflow_patch.h"
#include "engine/workflow/workflow_limits.h"

namespace tavelu::engine {
namespace {

// Reads workflow patches from JSON and applies them to a working graph. Reading is compared by
// variant name or by the exact fault message. Applying runs a list of patches over one graph and
// compares the resulting text, so the order of nodes and edges counts as well. The last test
// applies patches that succeed but leave a graph which validate_workflow_graph then refuses.
json::Value parse(std::string_view text) { return json::parse(text).value(); }

// "ok" and the variant's op name, or the reader's fault.
std::string read_outcome(std::string_view text) {
  auto patch = read_workflow_patch(parse(text));
  if (!patch.ok()) return patch.error().message();
  // The variant's index picks the name, so kWorkflowPatchOps must list the names in the order of
  // the variant's alternatives.
  return "ok " + std::string(kWorkflowPatchOps[patch->index()]);
}

TEST(WorkflowPatchForm, Reading) {
  struct Case {
    const char* input;
    std::string expected;
  };
  // The op may stand anywhere in the object. Null parameters are read without a fault, because
  // reading checks the form and leaves the limits to validation; a missing parameters field is a
  // fault for set_parameters but not for the node of add_node. An edge may also be an array, with
  // its values in field order.
  const std::vector<Case> cases = {
      {R"({"op":"remove_node","id":4})", "ok remove_node"},
      {R"({"id":4,"op":"remove_node"})", "ok remove_node"},
      {R"({"op":"remove_node","id":4,"name":"x"})", "unknown field `name`, expected `id`"},
      {R"({"op":"rename_node","id":4})",
       "unknown variant `rename_node`, expected one of `add_node`, `remove_node`, `set_parameters`, `move_node`, "
       "`connect`, `disconnect`"},
      {R"({"id":4})", "missing field `op`"},
      {R"({"op":4})", "invalid type: integer `4`, expected a string"},
      {R"([1])", "invalid type: sequence, expected internally tagged enum Patch"},
      {R"({"op":"set_parameters","id":4})", "missing field `parameters`"},
      {R"({"op":"set_parameters","id":4,"parameters":null})", "ok set_parameters"},
      {R"({"op":"move_node","id":4,"position":[1,2,3]})", "invalid length 3, expected fewer elements in array"},
      {R"({"op":"remove_node","id":-1})", "invalid value: integer `-1`, expected u32"},
      {R"({"op":"add_node","node":{"id":1,"type":"t","position":[0,0]}})", "ok add_node"},
      {R"({"op":"add_node","node":{"id":1,"type":"t","position":[0,0],"x":1}})",
       "unknown field `x`, expected one of `id`, `type`, `position`, `parameters`"},
      {R"({"op":"connect","edge":{"from":1,"output":"o","to":2}})", "missing field `input`"},
      {R"({"op":"disconnect","edge":[1,"o",2,"i"]})", "ok disconnect"},
  };
  for (const Case& c : cases) EXPECT_EQ(read_outcome(c.input), c.expected) << c.input;
}

// Nodes and edges may be given as arrays in field order, such as [1,"a",[0,0]], with parameters
// left out; the writer puts out named fields and an empty object.
WorkflowGraph graph_of(std::string_view text) { return read_value<WorkflowGraph>(parse(text)).value(); }

std::string text_of(const WorkflowGraph& graph) {
  std::string out;
  // EXPECT is needed because ASSERT cannot be used in a function that returns a value.
  EXPECT_TRUE(write_text(graph, out).ok());
  return out;
}

// Applies each patch in turn; "ok" with the graph's text, or the first fault.
std::string apply_all(WorkflowGraph graph, std::vector<std::string_view> patches) {
  // A patch is read only after those before it have been applied. The graph came in by value, so
  // the changes add up here while the caller's start graph stays as it was for the next case.
  for (std::string_view text : patches) {
    auto patch = read_workflow_patch(parse(text));
    if (!patch.ok()) return patch.error().message();
    auto applied = apply_workflow_patch(graph, std::move(patch).value());
    if (!applied.ok()) return applied.error();
  }
  return "ok " + text_of(graph);
}

TEST(WorkflowPatches, WhatEachDoesToTheWorkingGraph) {
  // The nodes form a ring, 1 to 2 to 3 to 1, with a second edge from 2 to 1. Node 2 thus has edges
  // in both directions, and so has node 1.
  const WorkflowGraph start = graph_of(R"({"version":1,"nodes":[[1,"a",[0,0]],[2,"b",[0,0]],[3,"c",[0,0]]],
      "edges":[[1,"o",2,"i"],[2,"o",3,"i"],[3,"o",1,"i"],[2,"x",1,"y"]]})");
  const std::string original = "ok " + text_of(start);
  struct Case {
    const char* name;
    std::vector<std::string_view> patches;
    std::string expected;
  };
  // Removing node 2 drops three of the four edges and leaves 3 to 1. Removing node 1 leaves only 2
  // to 3, and adding it again brings back no edges and puts the node last. Connecting an edge that
  // exists appends a second copy; disconnect then takes the first match, so the copy at the end
  // remains.
  const std::vector<Case> cases = {
      {"add then remove", {R"({"op":"add_node","node":[4,"d",[1,1]]})", R"({"op":"remove_node","id":4})"}, original},
      {"remove takes every edge of the node",
       {R"({"op":"remove_node","id":2})"},
       R"(ok {"version":1,"nodes":[{"id":1,"type":"a","position":[0.0,0.0],"parameters":{}},)"
       R"({"id":3,"type":"c","position":[0.0,0.0],"parameters":{}}],"edges":[{"from":3,"output":"o","to":1,"input":"i"}]})"},
      {"remove then add replaces the node without its edges",
       {R"({"op":"remove_node","id":1})", R"({"op":"add_node","node":[1,"z",[5,5]]})"},
       R"(ok {"version":1,"nodes":[{"id":2,"type":"b","position":[0.0,0.0],"parameters":{}},)"
       R"({"id":3,"type":"c","position":[0.0,0.0],"parameters":{}},{"id":1,"type":"z","position":[5.0,5.0],"parameters":{}}],)"
       R"("edges":[{"from":2,"output":"o","to":3,"input":"i"}]})"},
      {"duplicate id", {R"({"op":"add_node","node":[3,"d",[0,0]]})"}, "Duplicate node ID"},
      {"absent node", {R"({"op":"move_node","id":9,"position":[0,0]})"}, "Node does not exist"},
      {"absent node's parameters", {R"({"op":"set_parameters","id":9,"parameters":{}})"}, "Node does not exist"},
      {"absent edge", {R"({"op":"disconnect","edge":[1,"o",2,"other"]})"}, "Edge does not exist"},
      {"connect then disconnect a new edge",
       {R"({"op":"connect","edge":[3,"o",2,"i"]})", R"({"op":"disconnect","edge":[3,"o",2,"i"]})"}, original},
      {"an existing edge moves to the end",
       {R"({"op":"connect","edge":[1,"o",2,"i"]})", R"({"op":"disconnect","edge":[1,"o",2,"i"]})"},
       R"(ok {"version":1,"nodes":[{"id":1,"type":"a","position":[0.0,0.0],"parameters":{}},)"
       R"({"id":2,"type":"b","position":[0.0,0.0],"parameters":{}},{"id":3,"type":"c","position":[0.0,0.0],"parameters":{}}],)"
       R"("edges":[{"from":2,"output":"o","to":3,"input":"i"},{"from":3,"output":"o","to":1,"input":"i"},)"
       R"({"from":2,"output":"x","to":1,"input":"y"},{"from":1,"output":"o","to":2,"input":"i"}]})"},
      {"parameters are replaced whole",
       {R"({"op":"set_parameters","id":1,"parameters":{"a":1}})", R"({"op":"set_parameters","id":1,"parameters":{"b":2}})"},
       R"(ok {"version":1,"nodes":[{"id":1,"type":"a","position":[0.0,0.0],"parameters":{"b":2}},)"
       R"({"id":2,"type":"b","position":[0.0,0.0],"parameters":{}},{"id":3,"type":"c","position":[0.0,0.0],"parameters":{}}],)"
       R"("edges":[{"from":1,"output":"o","to":2,"input":"i"},{"from":2,"output":"o","to":3,"input":"i"},)"
       R"({"from":3,"output":"o","to":1,"input":"i"},{"from":2,"output":"x","to":1,"input":"y"}]})"},
  };
  for (const Case& c : cases) EXPECT_EQ(apply_all(start, c.patches), c.expected) << c.name;
}

// Patches check no limit; the graph after the last one is checked whole.
TEST(WorkflowPatches, OnlyTheFinalGraphMeetsTheLimits) {
  // The start graph is within the limits, so a fault found later comes from the patch.
  const WorkflowGraph start = graph_of(R"({"version":1,"nodes":[[1,"a",[0,0]],[2,"b",[0,0]]],"edges":[[1,"o",2,"i"]]})");
  struct Case {
    const char* patch;
    std::string fault;
  };
  // The cases break the limits by null parameters, a coordinate of 2000000 against the bound of
  // 1000000, a repeated edge and an edge to the absent node 7.
  const std::vector<Case> cases = {
      {R"({"op":"set_parameters","id":1,"parameters":null})", "Invalid node ID, position or parameters"},
      {R"({"op":"move_node","id":1,"position":[2000000,0]})", "Invalid node ID, position or parameters"},
      {R"({"op":"connect","edge":[1,"o",2,"i"]})", "Invalid or duplicate edge reference"},
      {R"({"op":"connect","edge":[1,"o",7,"i"]})", "Invalid or duplicate edge reference"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.patch);
    // Each case works on a fresh copy, so that one broken graph does not spoil the next.
    WorkflowGraph graph = start;
    auto patch = read_workflow_patch(parse(c.patch));
    ASSERT_TRUE(patch.ok());
    // The patch itself must succeed: a list of patches may pass through a graph that breaks a
    // limit, such as a repeated edge that is disconnected again.
    ASSERT_TRUE(apply_workflow_patch(graph, std::move(patch).value()).ok());
    auto valid = validate_workflow_graph(graph);
    ASSERT_FALSE(valid.ok());
    EXPECT_EQ(valid.error(), c.fault);
  }
}

}  // namespace
}  // namespace tavelu::engine
