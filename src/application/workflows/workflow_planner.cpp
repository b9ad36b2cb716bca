/*
 * Compiles a workflow graph into ordered pipeline steps without touching the session.
 * plan_workflow checks the graph, pairs its nodes with descriptors, tests the edges against the
 * ports and counts incoming edges, then uses those counts to fix the order and builds one step per
 * node. step_arguments merges defaults, literals and edges, with an edge turned into a "$ref"
 * object that names another step's result. Such values are unknown while planning, so arguments
 * are checked here only in part, and steps that still hold references are listed for a later
 * check. The first failure ends planning and no partial plan is returned.
 */
#include "application/workflows/workflow_planner.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "application/session/painting_session.h"
#include "application/session/planner.h"
#include "application/workflows/node_descriptors.h"
#include "common/action_error_json.h"
#include "common/schema_validation.h"
#include "engine/forms/workflow_graph.h"
#include "engine/workflow/workflow_limits.h"

namespace tavelu::application {

namespace {

using json::Value;
using plugins::NodePort;
using plugins::NodeTypeDescriptor;

// Node parameters may not contain this key, so a graph states its dependencies through edges
// alone.
constexpr std::string_view reference_key = "$ref";

ActionError invalid_workflow(std::string message) { return make_action_error("invalid_workflow", std::move(message)); }

// The size must be exactly one: an object with "$ref" and a second key is checked like an ordinary
// object.
bool is_single_reference(const Value& value) {
  return value.is_object() && value.size() == 1 && value.contains(reference_key);
}

// Null means the port sets no enumeration. Otherwise the pointer leads into the port's own schema
// and is valid only as long as the port.
const Value* enumeration_of(const NodePort& port) {
  if (!port.schema.is_object()) return nullptr;
  const auto found = port.schema.find("enum");
  return found != port.schema.end() && found->is_array() ? &*found : nullptr;
}

// These two types connect only to themselves; not even "any" stands in for them.
bool is_flow_type(std::string_view type) { return type == "image" || type == "execution"; }

const NodePort* find_port(const std::vector<NodePort>& ports, std::string_view id) {
  const auto found = std::find_if(ports.begin(), ports.end(), [&](const NodePort& port) { return port.id == id; });
  return found != ports.end() ? &*found : nullptr;
}

// One JSON Pointer token: "~" as "~0", then "/" as "~1".
std::string escape_pointer_token(std::string_view token) {
  // Tildes go first because the slash escape contains one: in the other order "/" would become
  // "~1" and then "~01". As written, "a/b~c" gives "a~1b~0c".
  std::string tildes;
  for (char c : token) {
    if (c == '~')
      tildes += "~0";
    else
      tildes.push_back(c);
  }
  std::string out;
  for (char c : tildes) {
    if (c == '/')
      out += "~1";
    else
      out.push_back(c);
  }
  return out;
}

// The output named "result" stands for the whole result, other outputs for a member of it. Node 7
// with output "result" gives "node_7#/result", and with output "a/b" it gives
// "node_7#/result/a~1b".
Value result_reference(std::uint32_t from, std::string_view output) {
  std::string text = node_step_id(from);
  text.append("#/result");
  if (output != "result") {
    text.push_back('/');
    text.append(escape_pointer_token(output));
  }
  return Value{{std::string(reference_key), std::move(text)}};
}

Status check_against(const Value& schema, const Value& value, const std::string& path) {
  auto valid = validate_json_value(schema, value, path);
  if (!valid.ok()) return fail(invalid_arguments_error(std::move(valid).error()));
  return {};
}

// Arguments that carry references are checked as far as they can be before
// the references are resolved: a reference passes any schema, and a key
// whose value holds one counts only as present. Messages name the path of
// the failing member, as the schema checker's do.
Status validate_node_arguments(const Value& schema, const Value& value, const std::string& path) {
  if (is_single_reference(value)) return {};
  if (!value.is_object()) return check_against(schema, value, path);
  // Without usable properties no member is checked on its own; the members free of references are
  // still checked together at the end.
  const Value* properties = schema.is_object() && schema.contains("properties") ? &schema["properties"] : nullptr;
  Value complete = Value::object();
  for (const auto& [key, member] : value.items()) {
    if (properties != nullptr && properties->is_object() && properties->contains(key))
      TAVELU_TRY(validate_node_arguments((*properties)[key], member, path + "." + key));
    // A member with a reference at any depth is left out of the final check, as its shape is not
    // settled yet. For {"size": {"$ref": ...}, "name": "x"} only "name" reaches that check.
    if (!contains_ref_key(member)) complete[key] = member;
  }
  // Required names are looked up in the full value, since members left out above would otherwise
  // be reported as missing. The list is then dropped from this copy so that the schema checker
  // does not apply it to the reduced object.
  Value relaxed = schema;
  if (relaxed.is_object()) {
    if (const auto required = relaxed.find("required"); required != relaxed.end()) {
      if (required->is_array())
        for (const Value& name : *required)
          if (name.is_string() && !value.contains(name.get_ref<const std::string&>()))
            return fail(invalid_workflow("Missing argument " + name.get<std::string>()));
      relaxed.erase("required");
    }
  }
  return check_against(relaxed, complete, path);
}

ActionError prefix_node_error(std::uint32_t node, const NodeTypeDescriptor& descriptor, ActionError error) {
  error.message = "Node " + std::to_string(node) + " (" + descriptor.title + "): " + error.message;
  return error;
}

// Borrows from the graph and the descriptor map, so both must outlive it. in_degree counts
// execution edges as well as data edges and is used up while the order is worked out.
struct Planned {
  const engine::WorkflowNode* node = nullptr;
  const NodeTypeDescriptor* descriptor = nullptr;
  std::uint64_t in_degree = 0;
  // Data edges into the node, in edge-list order.
  std::vector<const engine::WorkflowEdge*> data_inputs;
};

// Later layers win: defaults, then the node's literals, then edges. Defaults {"a": 1, "b": 2} with
// literal b = 3 and an edge into "a" give a reference for "a" and 3 for "b". An edge can replace
// only a default here, because plan_workflow has refused a literal and an edge on the same input.
Result<Value> step_arguments(const Planned& planned) {
  const NodeTypeDescriptor& descriptor = *planned.descriptor;
  if (!descriptor.defaults.is_object())
    return fail(prefix_node_error(planned.node->id, descriptor, invalid_workflow("Node defaults must be an object")));
  Value args = descriptor.defaults;
  for (const auto& [key, value] : planned.node->parameters.value().items()) args[key] = value;
  for (const engine::WorkflowEdge* edge : planned.data_inputs) args[edge->input] = result_reference(edge->from, edge->output);
  if (auto valid = validate_node_arguments(descriptor.parameters_schema, args, "args"); !valid.ok())
    return fail(prefix_node_error(planned.node->id, descriptor, std::move(valid).error()));
  return args;
}

}  // namespace

// The key alone counts, whatever its value or neighbours, which is wider than is_single_reference.
// The same test refuses literals and decides which steps are deferred.
bool contains_ref_key(const json::Value& value) {
  if (value.is_object() && value.contains(reference_key)) return true;
  if (value.is_object() || value.is_array())
    for (const Value& child : value)
      if (contains_ref_key(child)) return true;
  return false;
}

// Step ids and the references to them are both built here, so they match.
std::string node_step_id(std::uint32_t node) {
  std::string id("node_");
  id.append(std::to_string(node));
  return id;
}

std::optional<std::uint32_t> node_id_from_step_id(std::string_view step_id) {
  constexpr std::string_view prefix = "node_";
  if (!step_id.starts_with(prefix)) return std::nullopt;
  std::string_view digits = step_id.substr(prefix.size());
  // One sign at most is dropped: "node_+7" reads as 7, while "node_++7", "node_+" and "node_" give
  // nothing.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Testing after each digit keeps the 64-bit sum from overflowing, however long the text is.
    // "node_4294967296" stops here, while leading zeros are harmless and "node_007" reads as 7.
    if (value > UINT32_MAX) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

bool port_types_compatible(const NodePort& output, const NodePort& input) {
  const Value* offered = enumeration_of(output);
  const Value* accepted = enumeration_of(input);
  // Enumerations matter only when both ports have one, and a single common value is enough: ["a",
  // "b"] may feed ["b", "c"].
  if (offered != nullptr && accepted != nullptr) {
    const bool shared = std::any_of(offered->begin(), offered->end(), [&](const Value& value) {
      return std::find(accepted->begin(), accepted->end(), value) != accepted->end();
    });
    if (!shared) return false;
  }
  // The flow types must be settled before the "any" rule below, which would otherwise let an image
  // into an "any" input. Past these two lines both ports carry plain data, where an integer may
  // feed a number but not the reverse.
  if (is_flow_type(output.data_type)) return input.data_type == output.data_type;
  if (is_flow_type(input.data_type)) return false;
  return output.data_type == input.data_type || output.data_type == "any" || input.data_type == "any" ||
         (output.data_type == "integer" && input.data_type == "number");
}

Result<WorkflowPlan> plan_workflow(const PaintingSession& session, const engine::WorkflowGraph& graph) {
  if (auto valid = engine::validate_workflow_graph(graph); !valid.ok())
    return fail(invalid_workflow(std::move(valid).error()));
  // A graph without nodes plans to nothing; describing every node type for
  // it would be wasted.
  if (graph.nodes.empty()) return WorkflowPlan{};
  // Without a registry the map is empty and the first node fails as a missing type. The map has to
  // live until the steps are built, since the planned nodes point into it.
  const NodeDescriptorMap descriptors =
      session.registry != nullptr ? collect_node_descriptors(*session.registry) : NodeDescriptorMap{};

  std::map<std::uint32_t, Planned> nodes;
  for (const engine::WorkflowNode& node : graph.nodes) {
    const auto found = descriptors.find(node.type);
    if (found == descriptors.end()) return fail(new_action_error("missing_node_type", node.type));
    if (found->second.domain != "workflow") return fail(invalid_workflow("Image nodes cannot connect to JSON workflows"));
    if (contains_ref_key(node.parameters.value()))
      return fail(invalid_workflow("$ref is reserved in node parameters; use edges for dependencies"));
    nodes[node.id] = Planned{&node, &found->second, 0, {}};
  }

  // Pairs of target node and input already fed by a data edge; the views point into the graph's
  // edges.
  std::set<std::pair<std::uint32_t, std::string_view>> taken;
  for (const engine::WorkflowEdge& edge : graph.edges) {
    // Both ends must be ids from the node list, as at() throws on any other.
    Planned& from = nodes.at(edge.from);
    Planned& to = nodes.at(edge.to);
    const NodePort* output = find_port(from.descriptor->outputs, edge.output);
    if (output == nullptr) return fail(invalid_workflow("Unknown output port " + edge.output));
    const NodePort* input = find_port(to.descriptor->inputs, edge.input);
    if (input == nullptr) return fail(invalid_workflow("Unknown input port " + edge.input));
    if (!port_types_compatible(*output, *input))
      return fail(invalid_workflow("Incompatible port types: " + output->data_type + " \u2192 " + input->data_type));
    // Execution edges only set the order, so many may enter one node. A data input becomes a
    // single argument and takes one edge at most.
    if (edge.input != execution_port) {
      if (!taken.emplace(edge.to, edge.input).second)
        return fail(invalid_workflow("A parameter cannot connect to multiple outputs"));
      if (to.node->parameters.value().contains(edge.input))
        return fail(invalid_workflow("A parameter cannot use both a literal and an edge"));
      to.data_inputs.push_back(&edge);
    }
    // Parallel edges between the same two nodes count separately here and are taken off separately
    // below, so the count still ends at zero.
    ++to.in_degree;
  }

  // Kahn's order; of the nodes ready at once the smallest id goes first.
  WorkflowPlan plan;
  // With nodes 1, 3 and 5 and one edge from 5 to 1, this starts as {3, 5} and the order becomes 3,
  // 5, 1.
  std::set<std::uint32_t> ready;
  for (const auto& [id, planned] : nodes)
    if (planned.in_degree == 0) ready.insert(id);
  while (!ready.empty()) {
    const std::uint32_t id = *ready.begin();
    ready.erase(ready.begin());
    plan.order.push_back(id);
    for (const engine::WorkflowEdge& edge : graph.edges) {
      if (edge.from != id) continue;
      Planned& to = nodes.at(edge.to);
      if (--to.in_degree == 0) ready.insert(edge.to);
    }
  }
  // Nodes on a cycle, or fed by one, never reach zero and so are missing from the order.
  if (plan.order.size() < nodes.size()) return fail(invalid_workflow("The graph contains a cycle"));

  for (std::uint32_t id : plan.order) {
    const Planned& planned = nodes.at(id);
    const NodeTypeDescriptor& descriptor = *planned.descriptor;
    auto args = step_arguments(planned);
    if (!args.ok()) return fail(std::move(args).error());
    Value step = Value::object();
    step["id"] = node_step_id(id);
    if (const auto* action = std::get_if<plugins::ActionBinding>(&descriptor.binding)) {
      step["action"] = action->action;
      // In "value" mode the step passes the bare "value" member instead of the whole object:
      // {"value": 5} becomes 5, and null if the member is absent.
      step["args"] = descriptor.argument_mode == "value" ? args->value("value", Value(nullptr)) : std::move(*args);
    } else if (const auto* state = std::get_if<plugins::StateBinding>(&descriptor.binding)) {
      // The merged arguments were checked above but are not passed on; the step names only its
      // resource.
      step["action"] = "workflow.state";
      step["args"] = Value{{"resource", state->resource}};
    } else {
      return fail(invalid_workflow("Invalid execution binding"));
    }
    // The action's own check needs real values, so a step with references is only noted by id.
    if (contains_ref_key(step["args"])) {
      plan.deferred_validation.push_back(step["id"].get<std::string>());
    } else {
      TAVELU_TRY(check_action_call(session, step["action"].get_ref<const std::string&>(), step["args"]));
    }
    step["output_schema"] = descriptor.output_schema;
    plan.steps.push_back(std::move(step));
  }
  return plan;
}

Result<engine::WorkflowGraph> read_workflow_graph_argument(const engine::Document& document, const json::Value& args) {
  // Arguments that are not an object count as having no graph, but a "graph" that is present goes
  // to the reader even when it is null.
  if (!args.is_object() || !args.contains("graph")) return engine::WorkflowGraph(document.workflow);
  auto graph = engine::read_value<engine::WorkflowGraph>(args["graph"]);
  if (!graph.ok()) return fail(action_error_from_json_error(std::move(graph).error()));
  return std::move(graph).value();
}

}  // namespace tavelu::application
