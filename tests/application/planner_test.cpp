// Planning: macro expansion with its limits and placeholders, and the checks
// every step passes before the first one runs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/session/macro_arguments.h"
#include "application/session/planner.h"
#include "session_fixture.h"

namespace tavelu::application {
namespace {

using testing::error_of;
using testing::SessionFixture;

// Nesting that goes too deep, a macro that calls itself and a plan with too many steps all end in
// this one error, so the tests can compare against a single value.
const ActionError action_limit{"action_limit", "Macro action cycle or execution budget exceeded"};

// Calls the planning half alone: the steps are expanded and checked but not executed, so a test
// can look at the expansion itself.
Result<std::vector<PlannedStep>> plan(const SessionFixture& fixture, std::string id,
                                      json::Value args = json::Value::object()) {
  std::vector<PlannedStep> steps;
  // The steps come back through the last argument and the result carries only success or the
  // error, so on failure whatever the vector holds is dropped.
  auto planned = plan_action(fixture.session, Action{std::move(id), std::move(args), {}}, 0, steps);
  if (!planned.ok()) return fail(std::move(planned).error());
  return steps;
}

// m1 calls m2 ... and the last macro calls canvas.info.
void add_macro_chain(testing::TestRegistry& registry, int length) {
  // The length is part of the id, so chains of several lengths can share one registry. Length 8
  // registers chain8.1 to chain8.8: chain8.1 calls chain8.2, and so on until chain8.8 calls
  // canvas.info.
  for (int level = 1; level <= length; ++level) {
    const std::string next = level == length ? "canvas.info" : "chain" + std::to_string(length) + "." +
                                                                   std::to_string(level + 1);
    registry.add_macro("chain" + std::to_string(length) + "." + std::to_string(level),
                       {Action{next, json::Value::object(), {}}});
  }
}

TEST(PlannerLimits, MacroNestingAndPlanSize) {
  SessionFixture fixture;
  // Eight nested macros are the deepest chain that still plans and nine are refused, so the two
  // chains sit on either side of the limit.
  add_macro_chain(fixture.registry, 8);
  add_macro_chain(fixture.registry, 9);
  fixture.registry.add_macro("self", {Action{"self", json::Value::object(), {}}});
  fixture.registry.add_native("tick", "ticker");
  // 256 steps is a plan that is still accepted. These macros are flat, so the 300 steps of the
  // next one run into the step budget and not the nesting limit.
  fixture.registry.add_macro("ticks256", std::vector<Action>(256, Action{"tick", json::Value::object(), {}}));
  fixture.registry.add_macro("ticks300", std::vector<Action>(300, Action{"tick", json::Value::object(), {}}));

  const auto eight = plan(fixture, "chain8.1");
  ASSERT_TRUE(eight.ok());
  // Macros leave no steps of their own: eight levels shrink to the one canvas.info at the end.
  ASSERT_EQ(eight->size(), 1u);
  EXPECT_EQ((*eight)[0].action, "canvas.info");
  EXPECT_EQ((*eight)[0].operation, Operation::document_info);
  EXPECT_EQ(plan(fixture, "chain9.1").error(), action_limit);
  EXPECT_EQ(plan(fixture, "self").error(), action_limit);
  const auto full = plan(fixture, "ticks256");
  ASSERT_TRUE(full.ok());
  EXPECT_EQ(full->size(), 256u);
  // A native action is planned without a built-in operation, so code reading a step has to test
  // the optional first.
  EXPECT_FALSE((*full)[0].operation.has_value());
  EXPECT_EQ(plan(fixture, "ticks300").error(), action_limit);
}

TEST(PlannerLookup, UnknownStepsFailTheWholeMacro) {
  SessionFixture fixture;
  fixture.registry.add_macro("broken", {Action{"view.set", json::Value::object(), {}},
                                        Action{"missing.step", json::Value::object(), {}}});
  // The error carries the bare id of the missing step. The known view.set in front of it has not
  // run either, which the unchanged revision shows.
  EXPECT_EQ(error_of(fixture.run("broken")), (ActionError{"unknown_action", "missing.step"}));
  EXPECT_EQ(fixture.session.revision, 0u);
}

TEST(MacroArguments, PlaceholdersStandForWholeValues) {
  const json::Value call{{"ids", json::Value::array({3, 4})}, {"name", "x"}, {"flag", false}};
  struct Case {
    const char* name;
    json::Value step;
    json::Value expected;
  };
  // An object is a placeholder only when $arg is its sole member and names the argument with a
  // string. A number as the name, a second member or the same characters inside a string leave the
  // value as it was. The replacement keeps its JSON type, so an array stays an array and false
  // stays a boolean.
  const std::vector<Case> cases = {
      {"array", json::Value{{"layer_ids", json::Value{{"$arg", "ids"}}}},
       json::Value{{"layer_ids", json::Value::array({3, 4})}}},
      {"boolean", json::Value{{"visible", json::Value{{"$arg", "flag"}}}}, json::Value{{"visible", false}}},
      {"whole arguments", json::Value{{"$arg", "name"}}, json::Value("x")},
      {"inside arrays", json::Value::array({json::Value{{"$arg", "name"}}, 1}), json::Value::array({"x", 1})},
      {"text mentioning $arg", json::Value{{"name", "{\"$arg\": \"ids\"}"}},
       json::Value{{"name", "{\"$arg\": \"ids\"}"}}},
      {"non-string name", json::Value{{"v", json::Value{{"$arg", 5}}}}, json::Value{{"v", json::Value{{"$arg", 5}}}}},
      {"second member", json::Value{{"v", json::Value{{"$arg", "ids"}, {"more", 1}}}},
       json::Value{{"v", json::Value{{"$arg", "ids"}, {"more", 1}}}}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const auto substituted = substitute_macro_arguments(test.step, call);
    ASSERT_TRUE(substituted.ok());
    EXPECT_EQ(*substituted, test.expected);
  }
  const ActionError missing{"invalid_arguments", "Macro action is missing argument ids"};
  EXPECT_EQ(substitute_macro_arguments(json::Value{{"$arg", "ids"}}, json::Value{{"other", 1}}).error(), missing);
  // An array has no named members, so arguments of the wrong shape give the same error as an
  // object without the name.
  EXPECT_EQ(substitute_macro_arguments(json::Value{{"$arg", "ids"}}, json::Value::array()).error(), missing);
}

// Every step is planned (and refused) before the first one runs.
TEST(PlannerChecks, ArgumentsAreCheckedBeforeAnythingRuns) {
  SessionFixture fixture;
  // The first step fills one field from the call, the second takes its whole argument object from
  // size.
  fixture.registry.add_macro("zoom.then", {Action{"view.set", json::Value{{"zoom", json::Value{{"$arg", "zoom"}}}}, {}},
                                           Action{"canvas.new", json::Value{{"$arg", "size"}}, {}}});
  // The operation's own reader refuses what the schema lets through.
  const auto refused = fixture.run(
      "zoom.then", json::Value{{"zoom", 3}, {"size", json::Value{{"width", 5000}, {"height", 10}}}});
  // The width of 5000 is above 4096. The zoom of 3 in the step before is valid, so only checking
  // the whole plan first keeps it from being applied.
  EXPECT_EQ(error_of(refused),
            (ActionError{"invalid_document_size", "Derived dimensions must be between 1 and 4096 pixels"}));
  EXPECT_EQ(error_of(fixture.run("zoom.then", json::Value{{"zoom", 3}})),
            (ActionError{"invalid_arguments", "Macro action is missing argument size"}));
  // The text "3" is put in as text, not turned into a number, so the type check of view.set
  // refuses it.
  EXPECT_EQ(error_of(fixture.run("zoom.then", json::Value{{"zoom", "3"}, {"size", json::Value::object()}})),
            (ActionError{"invalid_arguments", "args.zoom requires number"}));
  EXPECT_EQ(fixture.session.view.zoom, 1.0f);
  EXPECT_EQ(fixture.session.revision, 0u);
}

// A declared schema is checked first, then the operation's own schema.
TEST(PlannerChecks, BuiltInStepsMeetTheOperationSchemaToo) {
  SessionFixture fixture;
  fixture.registry.add_builtin("view.loose", Operation::view);
  // This schema names no fields, so spin gets past it and only the schema of the view operation
  // can refuse it below.
  fixture.registry.actions["view.loose"].input_schema = json::Value{{"type", "object"}};
  fixture.registry.add_builtin("view.strict", Operation::view);
  fixture.registry.actions["view.strict"].input_schema =
      json::Value{{"type", "object"}, {"required", json::Value::array({"zoom"})}};
  EXPECT_EQ(error_of(fixture.run("view.loose", json::Value{{"spin", 1}})),
            (ActionError{"invalid_arguments", "args has unknown field: spin"}));
  // Here the declared schema is the one that refuses, because it demands zoom and the call brings
  // only pan_x.
  EXPECT_EQ(error_of(fixture.run("view.strict", json::Value{{"pan_x", 1}})),
            (ActionError{"invalid_arguments", "args is missing zoom"}));
  EXPECT_TRUE(fixture.run("view.strict", json::Value{{"zoom", 1}}).ok());
}

}  // namespace
}  // namespace tavelu::application
