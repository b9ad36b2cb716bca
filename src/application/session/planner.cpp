#include "application/session/planner.h"

#include <vector>

#include "application/session/dispatcher.h"
#include "application/session/macro_arguments.h"
#include "application/session/painting_session.h"
#include "common/json_schema.h"
#include "common/schema_validation.h"
#include "plugins/catalog/builtin_input_schema.h"

namespace tavelu::application {

namespace {

constexpr std::string_view argument_path = "args";

// The catalog schemas, built and compiled once: planning checks every step
// against them, and building one is far dearer than checking small arguments.
const CompiledSchema& catalog_schema(Operation operation) {
  static const auto schemas = [] {
    std::vector<CompiledSchema> built;
    built.reserve(operation_count);
    for (std::uint32_t code = 0; code < operation_count; ++code)
      built.emplace_back(plugins::builtin_input_schema(*operation_from_code(code)));
    return built;
  }();
  return schemas[operation_code(operation)];
}

Status check_schema(const json::Value& schema, const json::Value& args) {
  auto valid = validate_json_value(schema, args, argument_path);
  if (!valid.ok()) return fail(invalid_arguments_error(std::move(valid).error()));
  return {};
}

Status check_schema(const CompiledSchema& schema, const json::Value& args) {
  auto valid = schema.validate(args, argument_path);
  if (!valid.ok()) return fail(invalid_arguments_error(std::move(valid).error()));
  return {};
}

// The same choice as plugins::action_input_schema, without a new value per call.
Status check_input_schema(const plugins::ActionDefinition& definition, const json::Value& args) {
  static const CompiledSchema any_object(schema::any_object());
  if (definition.input_schema) return check_schema(*definition.input_schema, args);
  if (definition.operation) return check_schema(catalog_schema(*definition.operation), args);
  return check_schema(any_object, args);
}

// The checks of one call that runs as a single step (a built-in operation
// or a native action): its input schema, an operation's catalog schema and
// its own reading, whose result is dropped (the handler reads again).
Status check_step_call(const PaintingSession& session, const plugins::ActionDefinition& definition,
                       const json::Value& args) {
  TAVELU_TRY(check_input_schema(definition, args));
  if (!definition.operation) return {};
  const Operation operation = *definition.operation;
  // Without a declared schema the first check was against this one already.
  if (definition.input_schema) TAVELU_TRY(check_schema(catalog_schema(operation), args));
  if (const ArgumentReader reader = operation_argument_reader(operation); reader != nullptr)
    TAVELU_TRY(reader(session, operation, args));
  return {};
}

bool is_macro(const plugins::ActionDefinition& definition) { return !definition.operation && !definition.native; }

// The step that runs first and whose handler refuses the open contact
// before it reads anything: its arguments are left to the handler, so a bad
// one cannot answer in place of the contact. (A later step may find the
// contact ended by an earlier one; it is checked in full.)
bool refused_before_its_arguments(const PaintingSession& session, const plugins::ActionDefinition& definition) {
  if (!definition.operation) return false;
  const ContactRefusal refusal = operation_contact_refusal(*definition.operation);
  return refusal != nullptr && !refusal(session).ok();
}

const plugins::ActionDefinition* find_definition(const PaintingSession& session, std::string_view action) {
  return session.registry != nullptr ? session.registry->find_action(action) : nullptr;
}

Status plan_steps(const PaintingSession& session, Action&& action, std::uint64_t depth,
                  std::vector<PlannedStep>& plan);

// A step's name and arguments move into the plan once it is checked; a
// refused step, and a macro's own action, are left as they were.
// `definition` is the registry's for the action's name (null when it has none).
Status plan_defined_steps(const PaintingSession& session, const plugins::ActionDefinition* definition,
                          Action&& action, std::uint64_t depth, std::vector<PlannedStep>& plan) {
  if (depth > max_macro_depth || plan.size() >= max_planned_steps)
    return fail(new_action_error("action_limit", "Macro action cycle or execution budget exceeded"));
  if (definition == nullptr) return fail(new_action_error("unknown_action", action.action));
  if (!is_macro(*definition)) {
    const bool deferred = plan.empty() && refused_before_its_arguments(session, *definition);
    if (!deferred) TAVELU_TRY(check_step_call(session, *definition, action.args));
    plan.push_back(
        PlannedStep{std::move(action.action), definition->operation, std::move(action.args), definition, deferred});
    return {};
  }
  TAVELU_TRY(check_input_schema(*definition, action.args));
  for (const Action& step : definition->steps) {
    auto args = substitute_macro_arguments(step.args, action.args);
    if (!args.ok()) return fail(std::move(args).error());
    TAVELU_TRY(plan_steps(session, Action{step.action, std::move(args).value(), step.expected_revision}, depth + 1,
                          plan));
  }
  return {};
}

Status plan_steps(const PaintingSession& session, Action&& action, std::uint64_t depth,
                  std::vector<PlannedStep>& plan) {
  const plugins::ActionDefinition* definition = find_definition(session, action.action);
  return plan_defined_steps(session, definition, std::move(action), depth, plan);
}

}  // namespace

Status check_action_call(const PaintingSession& session, std::string_view action, const json::Value& args) {
  const plugins::ActionDefinition* definition = find_definition(session, action);
  if (definition != nullptr) return check_action_call(session, *definition, args);
  return fail(new_action_error("unknown_action", action));
}

Status check_action_call(const PaintingSession& session, const plugins::ActionDefinition& definition,
                         const json::Value& args) {
  if (!is_macro(definition)) return check_step_call(session, definition, args);
  // A macro's steps: as planning expands them.
  std::vector<PlannedStep> plan;
  return plan_steps(session, Action{definition.id, args, std::nullopt}, 0, plan);
}

Status plan_action(const PaintingSession& session, const Action& action, std::uint64_t depth,
                   std::vector<PlannedStep>& plan) {
  Action copy = action;
  return plan_steps(session, std::move(copy), depth, plan);
}

Result<bool> plan_action_moving(const PaintingSession& session, const plugins::ActionDefinition* definition,
                                Action& action, std::vector<PlannedStep>& plan) {
  const bool moves = definition != nullptr && !is_macro(*definition);
  TAVELU_TRY(plan_defined_steps(session, definition, std::move(action), 0, plan));
  return moves;
}

}  // namespace tavelu::application
