#pragma once
// The workflow editor's own model: the nodes in the slots of the node-graph
// widget (each with its type, parameters, workflow id and its port entries),
// the wires between their pins, the graph last loaded from or saved to the
// document, and what the Workflow tab keeps between frames. The editor edits
// only this; the document changes when the tab saves it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/json/json.h"
#include "engine/workflow/workflow_graph.h"
#include "i18n/composed_text.h"
#include "plugins/nodes/node_type_descriptor.h"
#include "ui/node_graph/graph.h"
#include "ui/widgets/json_value_editor.h"

namespace tavelu::desktop {

// One port of a node: `id` is the port name (for an input also the key of
// its value in the parameters), `data_type` a JSON-schema type name or
// "any", "execution", "image". The descriptors' own record, so that the
// workflow planner's compatibility rule applies to both.
using WorkflowPortEntry = plugins::NodePort;

inline constexpr std::string_view workflow_execution_port = "$exec";
inline constexpr std::string_view workflow_result_port = "result";

struct WorkflowEditorNode {
  std::string type;
  // Always an object.
  json::Value parameters = json::Value::object();
  std::uint32_t id = 0;
  // One pin per entry, in list order; entries are only ever appended, so a
  // wire's entry index stays valid.
  std::vector<WorkflowPortEntry> inputs;
  std::vector<WorkflowPortEntry> outputs;
};

using WorkflowNodeModel = ui::node_graph::NodeGraph<WorkflowEditorNode>;

struct WorkflowEditorState {
  // The nodes and, in `nodes.wires()`, the wire set.
  WorkflowNodeModel nodes;
  // What the editor last loaded from the document or saved to it.
  engine::WorkflowGraph baseline;
  std::string picker_filter;
  // English; translated when shown. Empty: nothing to say.
  i18n::ComposedText status_message;
  // The "result" of the last successful run.
  std::optional<json::Value> last_run_result;
  std::uint64_t seen_document_identity = 0;
  bool initialized = false;
  bool fit_requested = false;
  // The inverse of "Atomic Document Changes".
  bool atomic_off = false;
  // The JSON texts of the parameter editors, by (node index, parameter).
  ui::JsonTextBuffers json_texts;
};

// More nodes than this and the picker adds none.
inline constexpr std::size_t workflow_editor_node_limit = 128;

}  // namespace tavelu::desktop
