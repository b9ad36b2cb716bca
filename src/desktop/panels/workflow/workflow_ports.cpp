/*
 * Settles which ports a node lists, how their pins are labelled and whether two of them may be
 * wired. collect_node_parameter_entries walks the descriptor's inputs with next_shown_input_entry
 * and then adds placeholders for the ports that edges name and the lists lack.
 * connect_workflow_ports makes all its checks before it touches the model, so a refusal needs no
 * undoing.
 */
#include "desktop/panels/workflow/workflow_ports.h"

#include <algorithm>

#include "application/workflows/workflow_planner.h"
#include "common/text_key.h"

namespace tavelu::desktop {

namespace {

using ui::node_graph::InPin;
using ui::node_graph::NodeIndex;
using ui::node_graph::OutPin;
using ui::node_graph::Wire;

bool has_entry(const std::vector<WorkflowPortEntry>& entries, std::string_view name) {
  return std::any_of(entries.begin(), entries.end(), [&](const WorkflowPortEntry& entry) { return entry.id == name; });
}

// Shared by placeholder_entry, which appends it, and placeholder_port, which recognises a
// placeholder by it; the two must stay in step.
constexpr std::string_view unavailable_suffix = " (Unavailable)";

WorkflowPortEntry placeholder_entry(const std::string& name) {
  std::string title = name;
  title.append(unavailable_suffix);
  return WorkflowPortEntry{.id = name,
                           .title = std::move(title),
                           .data_type = "any",
                           .schema = json::Value::object(),
                           .required = false};
}


}  // namespace

// With inputs "$exec", "size", "mode", a value for "mode" and nothing required or wired, a search
// from 0 gives 0, from 1 gives 2 and from 3 nothing.
std::optional<std::size_t> next_shown_input_entry(std::span<const WorkflowPortEntry> inputs, std::size_t from,
                                                  const json::Value& parameters, std::uint32_t id,
                                                  std::span<const engine::WorkflowEdge> edges) {
  for (std::size_t index = from; index < inputs.size(); ++index) {
    const WorkflowPortEntry& entry = inputs[index];
    if (entry.id == workflow_execution_port || entry.required) return index;
    // The key alone counts, whatever value is stored under it.
    if (parameters.is_object() && parameters.contains(entry.id)) return index;
    const bool wired = std::any_of(edges.begin(), edges.end(), [&](const engine::WorkflowEdge& edge) {
      return edge.to == id && edge.input == entry.id;
    });
    if (wired) return index;
  }
  return std::nullopt;
}

WorkflowNodeEntries collect_node_parameter_entries(std::string_view type, const json::Value& parameters,
                                                   std::uint32_t id, const application::NodeDescriptorMap& catalogue,
                                                   std::span<const engine::WorkflowEdge> edges) {
  WorkflowNodeEntries entries;
  if (const auto found = catalogue.find(type); found != catalogue.end()) {
    const std::vector<WorkflowPortEntry>& inputs = found->second.inputs;
    // Each search resumes one past the last hit, which keeps the descriptor's order and lists no
    // input twice.
    for (auto index = next_shown_input_entry(inputs, 0, parameters, id, edges); index;
         index = next_shown_input_entry(inputs, *index + 1, parameters, id, edges))
      entries.inputs.push_back(inputs[*index]);
    entries.outputs = found->second.outputs;
  }
  for (const engine::WorkflowEdge& edge : edges) {
    // has_entry also sees placeholders added earlier in this loop, so two edges naming the same
    // absent port share one pin.
    if (edge.to == id && !has_entry(entries.inputs, edge.input)) entries.inputs.push_back(placeholder_entry(edge.input));
    if (edge.from == id && !has_entry(entries.outputs, edge.output))
      entries.outputs.push_back(placeholder_entry(edge.output));
  }
  return entries;
}

std::string input_pin_title(const WorkflowPortEntry& entry) {
  if (entry.id == workflow_execution_port) return tr_key("Execution Order");
  return entry.title;
}

std::string output_pin_title(const WorkflowPortEntry& entry) {
  // The execution port has the same name on both sides of a node, so the label has to come from
  // the side, not from the entry's title.
  if (entry.id == workflow_execution_port) return tr_key("Execution Complete");
  if (entry.id == workflow_result_port) return tr_key("Full Result");
  return entry.title;
}

bool placeholder_port(const WorkflowPortEntry& entry) {
  // An entry carries no mark of being a placeholder, so its shape is tested. For "size" the title
  // must have 4 + 14 = 18 characters; with the length fixed, the prefix and suffix tests together
  // cover all of it.
  return entry.data_type == "any" && entry.title.size() == entry.id.size() + unavailable_suffix.size() &&
         entry.title.starts_with(entry.id) && entry.title.ends_with(unavailable_suffix);
}

std::string pin_hover_text(const WorkflowPortEntry& entry) { return entry.id + " \u00B7 " + entry.data_type; }

// Goes by the data type, while the pin titles above go by the port's name.
bool execution_pin(const WorkflowPortEntry& entry) { return entry.data_type == "execution"; }

std::optional<std::string> connect_workflow_ports(WorkflowNodeModel& model, OutPin output, InPin input) {
  const WorkflowEditorNode* from = model.find(output.node);
  WorkflowEditorNode* to = model.find(input.node);
  // A pin whose node or entry is gone is ignored: no wire is added, and no message is returned
  // either.
  if (from == nullptr || to == nullptr || output.output >= from->outputs.size() || input.input >= to->inputs.size())
    return std::nullopt;
  const WorkflowPortEntry& out_entry = from->outputs[output.output];
  const WorkflowPortEntry& in_entry = to->inputs[input.input];
  if (!application::port_types_compatible(out_entry, in_entry)) return std::string(tr_key("Incompatible Port Types"));
  // The new wire runs from the output's node to the input's, so it closes a loop if a path already
  // leads the other way. With A wired to B, a wire from B to A is refused.
  if (model.wires().leads(input.node, output.node)) return std::string(tr_key("Cannot Create a Cycle"));
  // A data input takes its value from one source, a wire or a literal. The execution port skips
  // this step and keeps its other wires, so several nodes can lead into it.
  if (in_entry.id != workflow_execution_port) {
    // Must come before the insert below, or it would take the new wire away as well.
    model.wires().drop_input(input);
    if (to->parameters.is_object()) to->parameters.erase(in_entry.id);
  }
  model.wires().insert(Wire{output, input});
  return std::nullopt;
}

}  // namespace tavelu::desktop
