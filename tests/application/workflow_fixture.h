/*
 * Registers five small actions with fixed answers and one image node type, all in the constructor,
 * before a test touches the session. A step that reaches one of the handlers leaves its arguments
 * in `ran` and gets the answer back, so a test can see both what a node received and whether it
 * ran. A test that replaces a handler also ends the recording for that action.
 */
#pragma once
// A session whose registry offers actions with typed schemas for workflow
// nodes, and helpers that build graphs from their JSON form.

#include <string>
#include <vector>

#include "automation_fixture.h"
#include "engine/forms/workflow_graph.h"

namespace tavelu::application::testing {

struct WorkflowFixture : AutomationFixture {
  // Parameters the nodes' steps ran with, by action.
  std::map<std::string, std::vector<json::Value>> ran;

  // The schemas differ on purpose: t.count takes a bare integer instead of an object, t.one
  // answers with one, and the output "a/b~c" holds both characters that a JSON Pointer must
  // escape.
  WorkflowFixture() {
    typed("t.make", R"({"type": "object", "properties": {"size": {"type": "integer"}}, "additionalProperties": false})",
          R"({"type": "object", "properties": {"width": {"type": "integer"}, "a/b~c": {"type": "integer"}}})",
          json::Value{{"width", 40}, {"a/b~c", 7}});
    typed("t.take",
          R"({"type": "object", "properties": {"layer_id": {"type": "integer"}, "n": {"type": "number"}},
              "required": ["layer_id"], "additionalProperties": false})",
          R"({"type": "object"})", json::Value{{"took", true}});
    typed("t.count", R"({"type": "integer", "minimum": 0})", "", json::Value{{"counted", true}});
    typed("t.one", R"({"type": "object", "additionalProperties": false})", R"({"type": "integer"})", 1);
    typed("t.label", R"({"type": "object", "properties": {"label": {"type": "string"}}, "additionalProperties": false})",
          "", json::Value{{"labelled", true}});
    plugins::NodeTypeDefinition blend;
    blend.id = "compositing.blend";
    blend.title = "Blend";
    blend.category = "Image";
    blend.binding = plugins::ImageBinding{"blend", parse_json(R"({"mode": "normal", "opacity": 1})")};
    blend.parameters_schema = parse_json(
        R"({"type": "object", "properties": {"mode": {"type": "string"},
            "opacity": {"type": "number", "minimum": 0, "maximum": 1}}})");
    registry.node_types["compositing.blend"] = plugins::RegisteredNodeType{"compositing", blend};
  }

  // A native action of plugin "t" whose result is `answer`.
  void typed(const std::string& id, std::string_view input, std::string_view output, json::Value answer) {
    plugins::ActionDefinition& action = registry.add_native(id, "t");
    action.title = id;
    action.document_atomic = true;
    action.input_schema = parse_json(input);
    // An empty text leaves the output schema unset, as for t.count and t.label.
    if (!output.empty()) action.output_schema = parse_json(output);
    // The handler keeps a pointer to this fixture, so it must not be called after the fixture is
    // gone.
    host.handlers[id] = [this, id, answer](PaintingSession&, const json::Value& args) -> Result<json::Value> {
      ran[id].push_back(args);
      return answer;
    };
  }
};

inline engine::WorkflowGraph graph_of(std::string_view text) {
  return engine::read_value<engine::WorkflowGraph>(parse_json(text)).value();
}

}  // namespace tavelu::application::testing
