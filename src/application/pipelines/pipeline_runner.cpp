/*
 * Runs a list of actions in order, letting later steps use the results of earlier ones.
 * run_pipeline first checks the expected revision, the step count and the steps themselves; a
 * refusal there is an error and nothing has run. Run then executes the steps one by one, filling
 * in references from the results gathered so far. It stops at the first failure, which comes back
 * as a report with ok false, not as an error. Steps completed before it are listed in the report
 * and not undone here.
 */
#include "application/pipelines/pipeline_runner.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "application/pipelines/atomic_nesting.h"
#include "application/pipelines/expected_revision.h"
#include "application/pipelines/pipeline_step.h"
#include "application/pipelines/step_references.h"
#include "application/session/executor.h"
#include "application/session/painting_session.h"
#include "application/session/planner.h"
#include "application/session/plugin_query_admission.h"
#include "common/action_error_json.h"
#include "common/schema_validation.h"
#include "plugins/definitions/schema_subset.h"

namespace tavelu::application {

namespace {

constexpr std::string_view nested_steps_key = "steps";

struct CheckedStep {
  PipelineStep step;
  // Set by check_step, which refuses an unknown action, so Run uses it without a null check.
  const plugins::ActionDefinition* definition = nullptr;
  // A nested pipeline's own steps, set aside while references are checked
  // and resolved: they belong to that pipeline.
  bool sets_aside_steps = false;
  // True when the arguments hold references, so they can be validated only once those are resolved
  // during the run.
  bool deferred = false;
};

bool sets_aside_steps(const plugins::ActionDefinition& definition, const json::Value& args) {
  return definition.operation == Operation::pipeline_run && args.is_object();
}

// Needs an object, which sets_aside_steps guarantees. It works on a copy because the nested steps
// are later put back from the original.
json::Value without_nested_steps(const json::Value& args) {
  json::Value copy = args;
  copy.erase(nested_steps_key);
  return copy;
}

// Validates one step against the ids validated before it; nothing runs.
Result<CheckedStep> check_step(const PaintingSession& session, PipelineStep step, const KnownSteps& known) {
  if (step.output_schema) {
    auto subset = plugins::validate_schema_subset(*step.output_schema);
    if (!subset.ok()) return fail(make_action_error("invalid_output_schema", std::move(subset).error()));
  }
  if (!is_valid_step_id(step.id) || known.contains(step.id))
    return fail(new_action_error("invalid_step", "Invalid or duplicate step ID"));
  const plugins::ActionDefinition* definition =
      session.registry != nullptr ? session.registry->find_action(step.action) : nullptr;
  if (definition == nullptr) return fail(new_action_error("unknown_action", step.action));
  // Inside an atomic group, a step that cannot run there is refused now, before earlier steps have
  // changed the document.
  if (session.atomic_depth > 0) TAVELU_TRY(check_atomic_nesting(session, step.action, 0));
  TAVELU_TRY(check_plugin_query_definition(session, step.action, *definition));

  CheckedStep checked{std::move(step), definition, false, false};
  const json::Value& args = checked.step.arguments();
  checked.sets_aside_steps = sets_aside_steps(*definition, args);
  auto references = checked.sets_aside_steps ? check_reference_arguments(without_nested_steps(args), known, 0)
                                             : check_reference_arguments(args, known, 0);
  if (!references.ok()) return fail(std::move(references).error());
  checked.deferred = *references;
  if (!checked.deferred) {
    // Arguments without references are complete: check them now as
    // planning would, macros and operation readers included.
    if (session.query_plugin) {
      // With query_plugin set, the plan is built because check_plugin_query_plan needs its steps;
      // it is dropped afterwards and nothing runs from it.
      std::vector<PlannedStep> plan;
      TAVELU_TRY(plan_action(session, Action{checked.step.action, args, std::nullopt}, 0, plan));
      TAVELU_TRY(check_plugin_query_plan(session, plan));
    } else {
      TAVELU_TRY(check_action_call(session, *definition, args));
    }
  }
  return checked;
}

Result<json::Value> resolved_arguments(const CheckedStep& checked, const json::Value& results) {
  const json::Value& args = checked.step.arguments();
  if (!checked.deferred) return args;
  if (!checked.sets_aside_steps) return resolve_step_references(args, results);
  auto resolved = resolve_step_references(without_nested_steps(args), results);
  if (!resolved.ok()) return resolved;
  // The nested steps go back unresolved. Their references name ids of the nested pipeline, which
  // resolves them against its own results when it runs.
  if (const auto nested = args.find(nested_steps_key); nested != args.end())
    resolved.value()[nested_steps_key] = *nested;
  return resolved;
}

bool satisfies(const json::Value& schema, const json::Value& value) {
  return validate_json_value(schema, value, "result").ok();
}

// Only a boolean false counts: a result without ok, or with ok of another type, is no failure. A
// nested pipeline that stopped answers this way, since its Result itself is ok.
bool reports_failure(const json::Value& result) {
  if (!result.is_object()) return false;
  const auto ok = result.find("ok");
  return ok != result.end() && ok->is_boolean() && !ok->get<bool>();
}

class Run {
 public:
  explicit Run(PaintingSession& session) : session_(session), start_revision_(session.revision) {}

  json::Value run(std::vector<CheckedStep>& steps) {
    for (CheckedStep& checked : steps) {
      auto args = resolved_arguments(checked, results_);
      if (!args.ok()) return failure(checked, std::move(args).error(), std::nullopt);
      auto outcome =
          execute_action(session_, Action{checked.step.action, std::move(args).value(), std::nullopt}, false);
      if (!outcome.ok()) return failure(checked, std::move(outcome).error(), std::nullopt);
      json::Value response = std::move(outcome).value();
      // Borrows from response, so it must not be used once response has been moved.
      const json::Value& result = result_of(response);
      if ((checked.step.output_schema && !satisfies(*checked.step.output_schema, result)) ||
          (checked.definition->output_schema && !satisfies(*checked.definition->output_schema, result)))
        return failure(checked,
                       new_action_error("invalid_node_output", "Action result does not match the output schema"),
                       std::move(response));
      if (reports_failure(result))
        return failure(checked, new_action_error("nested_pipeline_failed", "Nested action failed; inspect failed_result"),
                       std::move(response));
      // Stored only after all checks, under the step's id, for later references. The whole
      // response is kept, not just its result member.
      results_[checked.step.id] = std::move(response);
      completed_.push_back(checked.step.id);
    }
    json::Value report = summary();
    report["ok"] = true;
    return report;
  }

 private:
  // A response without a result counts as null, which is then checked against the schemas like any
  // other value. The static gives the returned reference something that outlives the call.
  static const json::Value& result_of(const json::Value& response) {
    static const json::Value none = nullptr;
    const auto found = response.is_object() ? response.find("result") : response.end();
    return found != response.end() ? *found : none;
  }

  // Moves results_ and completed_ out, so it can be called once per Run; each path through run
  // calls it once and returns.
  json::Value summary() {
    json::Value report = json::Value::object();
    report["completed"] = std::move(completed_);
    report["results"] = std::move(results_);
    report["start_revision"] = start_revision_;
    report["revision"] = session_.revision;
    report["transactional"] = session_.atomic_depth > 0;
    return report;
  }

  // The response is given only when the action ran but its result was rejected, so failed_result
  // is missing after a resolve or execution error.
  json::Value failure(const CheckedStep& checked, const ActionError& error, std::optional<json::Value> response) {
    json::Value report = summary();
    report["ok"] = false;
    report["failed_step"] = checked.step.id;
    report["action"] = checked.step.action;
    report["error"] = action_error_to_json(error);
    if (response) report["failed_result"] = std::move(*response);
    return report;
  }

  PaintingSession& session_;
  std::uint64_t start_revision_;
  json::Value results_ = json::Value::object();
  json::Value completed_ = json::Value::array();
};

}  // namespace

Result<json::Value> run_pipeline(PaintingSession& session, const json::Value& args) {
  TAVELU_TRY(check_expected_revision(session, args));
  static const json::Value absent = nullptr;
  // Without a steps member, or with args that are no object, listed equals args.end() and
  // read_pipeline_steps gets a null to judge.
  const auto listed = args.is_object() ? args.find(nested_steps_key) : args.end();
  // The steps borrow their values from the arguments.
  auto read = read_pipeline_steps(listed != args.end() ? *listed : absent);
  if (!read.ok()) return fail(action_error_from_json_error(std::move(read).error()));
  std::vector<PipelineStep> steps = std::move(read).value();
  if (steps.empty() || steps.size() > max_pipeline_steps)
    return fail(new_action_error("pipeline_limit", "A pipeline requires 1..128 steps"));

  std::vector<CheckedStep> checked;
  checked.reserve(steps.size());
  KnownSteps known;
  json::Value deferred = json::Value::array();
  for (PipelineStep& step : steps) {
    auto one = check_step(session, std::move(step), known);
    if (!one.ok()) return fail(std::move(one).error());
    if (one->deferred) deferred.push_back(one->step.id);
    // Added only after its own check, so a step cannot count itself or a later one as known, and a
    // repeated id is caught.
    known.insert(one->step.id);
    checked.push_back(std::move(one).value());
  }

  const auto dry_run = args.is_object() ? args.find("dry_run") : args.end();
  // Only a boolean true ends the call here. The deferred list names the steps whose arguments were
  // not validated because they hold references.
  if (dry_run != args.end() && dry_run->is_boolean() && dry_run->get<bool>()) {
    return json::Value{{"ok", true},
                       {"dry_run", true},
                       {"steps", checked.size()},
                       {"deferred_validation", std::move(deferred)},
                       {"revision", session.revision},
                       {"transactional", session.atomic_depth > 0}};
  }
  return Run(session).run(checked);
}

Result<json::Value> handle_pipeline_run(PaintingSession& session, Operation, const json::Value& args) {
  return run_pipeline(session, args);
}

}  // namespace tavelu::application
