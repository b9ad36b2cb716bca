/*
 * Reads, edits, validates and runs the document's workflow graph. Set and patch both build a
 * candidate and hand it to commit_graph, which changes the document only if plan_workflow accepts
 * it. Validation stops at the plan, while a run passes the planned steps to the pipeline.run
 * action and translates its report from step ids to node ids. The expected revision is checked
 * before any of these operations starts.
 */
#include "application/workflows/workflow_actions.h"

#include <string>
#include <utility>
#include <vector>

#include "application/pipelines/expected_revision.h"
#include "application/session/executor.h"
#include "application/session/painting_contact.h"
#include "application/session/painting_session.h"
#include "application/workflows/node_descriptors.h"
#include "application/workflows/workflow_planner.h"
#include "common/action_error_json.h"
#include "engine/forms/workflow_graph.h"
#include "engine/forms/workflow_patch.h"
#include "engine/history/history.h"
#include "engine/workflow/workflow_limits.h"
#include "engine/workflow/workflow_patch.h"
#include "plugins/compositing/graph_schemas.h"

namespace tavelu::application {

namespace {

using json::Value;
using Op = Operation;

Value graph_value(const engine::WorkflowGraph& graph) {
  auto written = engine::write_value(graph);
  // A graph of the document has been written before; only a string that is
  // not UTF-8 could stop it, and the readers refuse those.
  return written.ok() ? std::move(written).value() : Value(nullptr);
}

Value ids_value(const std::vector<std::uint32_t>& ids) {
  Value list = Value::array();
  for (std::uint32_t id : ids) list.push_back(id);
  return list;
}

// Without a registry the node list is empty but the schemas are still returned. The nodes come out
// in id order, because the map is sorted by id.
Value node_catalog(const PaintingSession& session) {
  const NodeDescriptorMap map =
      session.registry != nullptr ? collect_node_descriptors(*session.registry) : NodeDescriptorMap{};
  std::vector<const plugins::NodeTypeDescriptor*> descriptors;
  descriptors.reserve(map.size());
  // The pointers refer to entries of the local map, which must stay unchanged until the list has
  // been written.
  for (const auto& [id, descriptor] : map) descriptors.push_back(&descriptor);
  return Value{{"version", 1},
               {"nodes", action_descriptors_to_value(descriptors)},
               {"workflow_schema", plugins::workflow_schema()},
               {"image_graph_schema", plugins::graph_schema()},
               {"unknown_outputs", "any; validated at runtime"}};
}

// A graph that does not plan is no error here: the reply still holds the graph, with the planning
// error under validation.
Value read_workflow(const PaintingSession& session) {
  auto plan = plan_workflow(session, session.document.workflow);
  Value validation = plan.ok() ? Value{{"ok", true}, {"order", ids_value(plan->order)}}
                               : Value{{"ok", false}, {"error", action_error_to_json(plan.error())}};
  return Value{{"graph", graph_value(session.document.workflow)}, {"validation", std::move(validation)}};
}

// Stores a candidate that plans, as one history step when it differs.
Result<Value> commit_graph(PaintingSession& session, engine::WorkflowGraph candidate) {
  // Planned before the contact is finished and the history touched, so a refused candidate changes
  // neither.
  auto plan = plan_workflow(session, candidate);
  if (!plan.ok()) return fail(std::move(plan).error());
  (void)finish_active_contact(session, false);
  // An equal graph adds no history step, though an active contact has been finished by then.
  if (!(candidate == session.document.workflow)) {
    engine::MetadataEdit edit = engine::WorkflowEdit{std::move(candidate)};
    engine::push_metadata_history(session.document, edit);
  }
  return Value{{"graph", graph_value(session.document.workflow)}};
}

Result<Value> set_workflow(PaintingSession& session, const Value& args) {
  const auto given = args.find("graph");
  // A missing graph is read as null, so the reader decides on it and words the error.
  auto graph = engine::read_value<engine::WorkflowGraph>(given != args.end() ? *given : Value(nullptr));
  if (!graph.ok()) return fail(action_error_from_json_error(std::move(graph).error()));
  return commit_graph(session, std::move(graph).value());
}

// All patches are read first and then applied to a copy. If the third of five fails, the document
// keeps none of them; if all succeed, they form a single history step.
Result<Value> patch_workflow(PaintingSession& session, const Value& args) {
  const auto given = args.find("operations");
  const Value& operations = given != args.end() ? *given : Value(nullptr);
  if (!operations.is_array())
    return fail(invalid_arguments_error(json::invalid_type_fault(json::found_name(operations), json::expect_sequence)));
  std::vector<engine::WorkflowPatch> patches;
  patches.reserve(operations.size());
  for (const Value& operation : operations) {
    auto patch = engine::read_workflow_patch(operation);
    if (!patch.ok()) return fail(action_error_from_json_error(std::move(patch).error()));
    patches.push_back(std::move(patch).value());
  }
  // Counted after reading, so a malformed patch is reported ahead of the limit. A list of exactly
  // the maximum length passes.
  if (patches.size() > max_workflow_patches)
    return fail(new_action_error("workflow_limit", "At most 256 patches are allowed"));
  engine::WorkflowGraph candidate = session.document.workflow;
  for (engine::WorkflowPatch& patch : patches)
    if (auto applied = engine::apply_workflow_patch(candidate, std::move(patch)); !applied.ok())
      return fail(make_action_error("invalid_workflow", std::move(applied).error()));
  // Checks the result of all the patches together, before commit_graph plans it.
  if (auto valid = engine::validate_workflow_graph(candidate); !valid.ok())
    return fail(make_action_error("invalid_workflow", std::move(valid).error()));
  return commit_graph(session, std::move(candidate));
}

Result<Value> validate_workflow(const PaintingSession& session, const Value& args) {
  auto graph = read_workflow_graph_argument(session.document, args);
  if (!graph.ok()) return fail(std::move(graph).error());
  auto plan = plan_workflow(session, *graph);
  if (!plan.ok()) return fail(std::move(plan).error());
  Value deferred = Value::array();
  // The strings are moved out, so the plan's list must not be read after this.
  for (std::string& id : plan->deferred_validation) deferred.push_back(std::move(id));
  return Value{{"ok", true},
               {"order", ids_value(plan->order)},
               {"steps", std::move(plan->steps)},
               {"deferred_validation", std::move(deferred)},
               {"executed", false}};
}

// The node ids of step ids that name nodes, in order.
Value node_ids_of(const Value& step_ids) {
  // Entries that are not strings or do not name a node are skipped, so the result can be shorter
  // than the input. Anything but an array gives an empty list.
  Value ids = Value::array();
  if (!step_ids.is_array()) return ids;
  for (const Value& step : step_ids)
    if (step.is_string())
      if (auto id = node_id_from_step_id(step.get_ref<const std::string&>())) ids.push_back(*id);
  return ids;
}

Result<Value> run_workflow(PaintingSession& session, const Value& args) {
  auto graph = read_workflow_graph_argument(session.document, args);
  if (!graph.ok()) return fail(std::move(graph).error());
  auto plan = plan_workflow(session, *graph);
  if (!plan.ok()) return fail(std::move(plan).error());
  const auto dry = args.find("dry_run");
  // Only a boolean true makes a dry run; a missing member or another type, such as 1 or "true",
  // means a real run.
  const bool dry_run = dry != args.end() && dry->is_boolean() && dry->get<bool>();
  Value pipeline{{"steps", std::move(plan->steps)}, {"dry_run", dry_run}};
  if (const auto expected = args.find("expected_revision"); expected != args.end())
    pipeline["expected_revision"] = *expected;

  // The graph is on the session's stack only while the pipeline runs. It is moved there after
  // planning, which still needs it, and popped before the response is examined, so a failed run
  // leaves no entry behind.
  session.running_workflows.push_back(std::move(graph).value());
  auto response = execute_action(session, Action{"pipeline.run", std::move(pipeline), std::nullopt}, false);
  session.running_workflows.pop_back();
  if (!response.ok()) return fail(std::move(response).error());

  Value report = response->value("result", Value(nullptr));
  // A result of another type is treated as an empty report, so the lookups below hold; ok is then
  // null and the node list empty.
  if (!report.is_object()) report = Value::object();
  Value results = Value::object();
  // Results are taken out of the report, so they appear once in the reply and not again under
  // execution.
  if (const auto found = report.find("results"); found != report.end()) {
    results = std::move(*found);
    report.erase("results");
  }
  // The failed step may be absent or may not name a node; failed_node is null in both cases.
  const auto failed = report.find("failed_step");
  std::optional<std::uint32_t> failed_node;
  if (failed != report.end() && failed->is_string()) failed_node = node_id_from_step_id(failed->get<std::string>());
  // The members are evaluated from left to right, and ok and completed are read from the report,
  // so the move of the report must remain last.
  return Value{{"ok", report.value("ok", Value(nullptr))},
               {"dry_run", dry_run},
               {"completed_nodes", node_ids_of(report.value("completed", Value(nullptr)))},
               {"failed_node", failed_node ? Value(*failed_node) : Value(nullptr)},
               {"results", std::move(results)},
               {"execution", std::move(report)}};
}

// Runs context.read for a single resource and unwraps its entry, so the caller gets the bare value
// or an error instead of the nested reply.
Result<Value> read_state(PaintingSession& session, const Value& args) {
  const auto given = args.find("resource");
  const std::string resource = given != args.end() && given->is_string() ? given->get<std::string>() : std::string();
  auto response = execute_action(
      session, Action{"context.read", Value{{"resources", Value::array({resource})}}, std::nullopt}, false);
  if (!response.ok()) return fail(std::move(response).error());
  // Points into the response, which must stay alive and unchanged while the entry is used. It
  // stays null if any level of the reply is missing or no object.
  const Value* entry = nullptr;
  if (const auto result = response->find("result"); result != response->end() && result->is_object())
    if (const auto resources = result->find("resources"); resources != result->end() && resources->is_object())
      if (const auto found = resources->find(resource); found != resources->end()) entry = &*found;
  if (entry != nullptr && entry->is_object()) {
    const auto ok = entry->find("ok");
    // An entry that is ok but has no value gives null, not an error.
    if (ok != entry->end() && ok->is_boolean() && ok->get<bool>()) return entry->value("value", Value(nullptr));
  }
  // The entry's own error becomes the message as JSON text; with no entry or no error member the
  // text is "null".
  Value error = entry != nullptr && entry->is_object() ? entry->value("error", Value(nullptr)) : Value(nullptr);
  auto text = json::to_text(error);
  return fail(make_action_error("state_query_failed", text.ok() ? std::move(text).value() : "null"));
}

}  // namespace

Result<json::Value> handle_workflow_action(PaintingSession& session, Operation operation, const json::Value& args) {
  TAVELU_TRY(check_expected_revision(session, args));
  // The handlers call find on their arguments and need an object. Anything else is replaced by
  // this shared empty one, static so that the reference stays valid.
  static const Value no_arguments = Value::object();
  const Value& arguments = args.is_object() ? args : no_arguments;
  switch (operation) {
    case Op::node_catalog:
      return node_catalog(session);
    case Op::workflow_read:
      return read_workflow(session);
    case Op::workflow_set:
      return set_workflow(session, arguments);
    case Op::workflow_patch:
      return patch_workflow(session, arguments);
    case Op::workflow_validate:
      return validate_workflow(session, arguments);
    case Op::workflow_run:
      return run_workflow(session, arguments);
    case Op::workflow_state:
      return read_state(session, arguments);
    default:
      return fail(new_action_error("invalid_operation", "Not a workflow operation"));
  }
}

}  // namespace tavelu::application
