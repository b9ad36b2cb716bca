// The pipeline runner through the executor: everything is checked before
// the first step runs, the steps run in order with their references
// resolved, and the run stops at the first failure keeping what completed.

#include "application/pipelines/pipeline_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "automation_fixture.h"

namespace tavelu::application::testing {
namespace {

// Feeds step lists to the pipeline runner, mostly through the executor and sometimes by calling
// run_pipeline directly to get past the argument schema. Two kinds of failure are kept apart: a
// pipeline refused before it starts fails the whole call, while a step that fails during the run
// gives a successful call whose report has "ok" false. Steps mostly set the view's zoom, so the
// zoom left in the session tells which of them ran. Each step's outcome is kept under its id with
// the action's own answer in "result", which is why references read "a#/result/zoom".
json::Value step(std::string id, std::string action, json::Value args = nullptr) {
  json::Value out{{"id", std::move(id)}, {"action", std::move(action)}};
  // Null leaves the member out altogether, which gives a step without arguments.
  if (!args.is_null()) out["args"] = std::move(args);
  return out;
}

// An empty list still gives a "steps" member, so "no steps" here differs from an object without
// that member.
json::Value steps(std::vector<json::Value> list) { return json::Value{{"steps", json::Value(std::move(list))}}; }

// Takes any JSON, so that a reference or a value of the wrong type can stand where the number
// belongs.
json::Value zoom(json::Value value) { return json::Value{{"zoom", std::move(value)}}; }

// Refusals found before any step runs: the call fails, nothing changed.
TEST(PipelineRunner, RefusalsBeforeAnyStepRuns) {
  struct Case {
    const char* name;
    json::Value args;
    ActionError error;
    // The executor's own check of the arguments, before the runner: its
    // message has no count of completed steps.
    bool schema = false;
  };
  // Many cases put a good step that sets the zoom to 2 before the faulty one, so a run that
  // started too early would show in the session. The 97-byte id uses only an allowed letter and is
  // refused for its length. A step's reference to itself counts as a future one, since its result
  // does not exist until it has run.
  const std::vector<Case> cases = {
      {"duplicate id", steps({step("a", "view.set", zoom(2)), step("a", "view.set", zoom(3))}),
       {"invalid_step", "Invalid or duplicate step ID"}},
      {"upper-case id", steps({step("A", "view.set", zoom(2))}), {"invalid_step", "Invalid or duplicate step ID"}},
      {"id with a space", steps({step("a b", "view.set", zoom(2))}), {"invalid_step", "Invalid or duplicate step ID"}},
      {"97-byte id", steps({step(std::string(97, 'a'), "view.set", zoom(2))}),
       {"invalid_step", "Invalid or duplicate step ID"}},
      {"unknown action", steps({step("a", "view.set", zoom(2)), step("b", "no.such")}), {"unknown_action", "no.such"}},
      {"bad later arguments", steps({step("a", "view.set", zoom(2)), step("b", "view.set", zoom("x"))}),
       {"invalid_arguments", "args.zoom requires number"}},
      {"self reference", steps({step("a", "view.set", zoom(json::Value{{"$ref", "a#/result/zoom"}}))}),
       {"invalid_reference", "Cannot reference future or missing step a"}},
      {"later reference",
       steps({step("a", "view.set", zoom(json::Value{{"$ref", "b#/result/zoom"}})), step("b", "view.set", zoom(2))}),
       {"invalid_reference", "Cannot reference future or missing step b"}},
      {"sibling key", steps({step("a", "canvas.info"), step("b", "view.set", zoom(json::Value{{"$ref", "a#"}, {"k", 1}}))}),
       {"invalid_reference", "$ref must be the only field in its object"}},
      {"unsupported output schema",
       steps({json::Value{{"id", "a"}, {"action", "canvas.info"}, {"output_schema", {{"type", "object"}, {"oneOf", 1}}}}}),
       {"invalid_output_schema", "(from the subset check)"}},
      {"unknown step member", steps({json::Value{{"id", "a"}, {"action", "canvas.info"}, {"when", 1}}}),
       {"invalid_arguments", "args.steps[0] has unknown field: when"}, true},
      {"expected revision -1", json::Value{{"expected_revision", -1}, {"steps", json::Value::array({step("a", "canvas.info")})}},
       {"invalid_arguments", "args.expected_revision is out of range"}, true},
      {"stale expected revision",
       json::Value{{"expected_revision", 7}, {"steps", json::Value::array({step("a", "canvas.info")})}},
       {"revision_conflict", "Current revision is 0"}},
      {"no steps", steps({}), {"invalid_arguments", "args.steps array length is out of range"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new session for each case keeps the revision at 0, which the stale revision case expects
    // in its message.
    AutomationFixture fixture;
    const std::string before = session_digest(fixture.session);
    const auto outcome = fixture.pipeline(c.args);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error().code, c.error.code);
    // The wording for an unsupported schema belongs to the schema subset check, so only the code
    // is compared.
    if (c.error.code != "invalid_output_schema") {
      // Refusals by the executor's schema keep their message; those by the runner come back
      // wrapped.
      EXPECT_EQ(outcome.error().message, c.schema ? c.error.message : failed_first(c.error.message));
    }
    EXPECT_EQ(session_digest(fixture.session), before);
    // 1 is the zoom a new session starts with.
    EXPECT_EQ(fixture.session.view.zoom, 1.0f);
  }
}

// What only the runner itself sees: the executor's schema refuses these
// shapes before it.
TEST(PipelineRunner, ItsOwnChecksOfTheArguments) {
  struct Case {
    const char* name;
    json::Value args;
    ActionError error;
  };
  json::Value many = json::Value::array();
  // 129 steps, one more than the limit. The ids have to differ, because the list is run later and
  // a duplicate would be refused.
  for (int i = 0; i < 129; ++i) many.push_back(step(numbered("s", static_cast<std::uint64_t>(i)), "canvas.info"));
  // The two expected_revision cases also carry 129 steps, yet the revision is what gets reported,
  // so it is read before the steps are counted. A missing "steps" member is read as null.
  const std::vector<Case> cases = {
      {"no steps member", json::Value::object(), {"invalid_arguments", "invalid type: null, expected a sequence"}},
      {"empty", steps({}), {"pipeline_limit", "A pipeline requires 1..128 steps"}},
      {"129 steps", json::Value{{"steps", many}}, {"pipeline_limit", "A pipeline requires 1..128 steps"}},
      {"expected revision 1.5", json::Value{{"expected_revision", 1.5}, {"steps", many}},
       {"invalid_arguments", "expected_revision must be a u64 integer"}},
      {"expected revision as text", json::Value{{"expected_revision", "0"}, {"steps", many}},
       {"invalid_arguments", "expected_revision must be a u64 integer"}},
      {"step of one element", json::Value{{"steps", json::Value::array({json::Value::array({"a"})})}},
       {"invalid_arguments", "invalid length 1, expected struct Step with 4 elements"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AutomationFixture fixture;
    const auto outcome = run_pipeline(fixture.session, c.args);
    ASSERT_FALSE(outcome.ok());
    // Called without the executor, the runner's message arrives unwrapped and the whole error can
    // be compared.
    EXPECT_EQ(outcome.error(), c.error);
  }
  // 128 steps, and steps in their array form, are accepted.
  AutomationFixture fixture;
  // Drops the last step to reach exactly 128. The cases above hold their own copies of the list.
  many.erase(many.size() - 1);
  // The array form gives id, action and args in that order and may leave out the fourth element,
  // while the single element refused above has no action.
  many[0] = json::Value::array({"s0", "view.set", zoom(2)});
  const auto outcome = run_pipeline(fixture.session, json::Value{{"steps", many}});
  ASSERT_TRUE(outcome.ok()) << outcome.error().message;
  EXPECT_EQ((*outcome)["completed"].size(), 128u);
  // The zoom shows that the step in array form was run and not merely accepted.
  EXPECT_EQ(fixture.session.view.zoom, 2.0f);
}

TEST(PipelineRunner, ADryRunChecksAndReportsWithoutRunning) {
  AutomationFixture fixture;
  // Step c takes its pan from a's result, so its arguments are not known until a has run.
  const json::Value three =
      steps({step("a", "view.set", zoom(2)), step("b", "canvas.info"),
             step("c", "view.set", json::Value{{"pan_x", json::Value{{"$ref", "a#/result/zoom"}}}})});
  json::Value args = three;
  args["dry_run"] = true;
  const auto dry = fixture.pipeline(args);
  ASSERT_TRUE(dry.ok()) << dry.error().message;
  // Only c is listed as deferred: a and b can be checked in full without running anything.
  EXPECT_EQ((*dry)["result"], parse_json(R"({"ok": true, "dry_run": true, "steps": 3, "deferred_validation": ["c"],
                                            "revision": 0, "transactional": false})"));
  // Step a would have set 2.
  EXPECT_EQ(fixture.session.view.zoom, 1.0f);
  // Anything but the boolean true runs the steps (the schema lets no string
  // through; the runner, called directly, runs them).
  args["dry_run"] = "true";
  const auto ran = run_pipeline(fixture.session, args);
  ASSERT_TRUE(ran.ok()) << ran.error().message;
  EXPECT_EQ((*ran)["ok"], true);
  // The zoom of 2 from step a arrived as c's pan through the reference.
  EXPECT_EQ(fixture.session.view.pan_x, 2.0f);
}

TEST(PipelineRunner, AFailingStepStopsTheRunAndKeepsWhatCompleted) {
  AutomationFixture fixture;
  // The reference names an earlier step, so it passes the check before the run. That the path
  // leads nowhere is found only when s2's arguments are resolved, after s1 has run.
  const auto outcome =
      fixture.pipeline(steps({step("s1", "view.set", zoom(3)),
                              step("s2", "view.set", zoom(json::Value{{"$ref", "s1#/result/missing"}})),
                              step("s3", "view.set", zoom(5))}));
  // The call itself succeeds; the failure is told in the report.
  ASSERT_TRUE(outcome.ok()) << outcome.error().message;
  const json::Value& report = (*outcome)["result"];
  EXPECT_EQ(report["ok"], false);
  EXPECT_EQ(report["failed_step"], "s2");
  EXPECT_EQ(report["action"], "view.set");
  EXPECT_EQ(report["error"], parse_json(R"({"code": "missing_reference",
                                              "message": "Result s1#/result/missing does not exist"})"));
  EXPECT_EQ(report["completed"], json::Value::array({"s1"}));
  EXPECT_EQ(report["results"].size(), 1u);
  EXPECT_EQ(report["results"]["s1"]["result"]["zoom"], 3.0);
  // s2 failed while its arguments were being resolved, so its action never ran and there is no
  // result to show.
  EXPECT_FALSE(report.contains("failed_result"));
  // The completed step only moved the view: no revision went by.
  EXPECT_EQ(report["start_revision"].get<std::uint64_t>(), report["revision"].get<std::uint64_t>());
  // Neither s2 nor s3 ran: the zoom is the 3 from s1 and not 5.
  EXPECT_EQ(fixture.session.view.zoom, 3.0f);

  // A handler's error stops the run the same way.
  fixture.registry.add_native("refuse", "refuser");
  // Registering the action and installing its handler are separate steps, and the handler is found
  // under the action's name.
  fixture.host.handlers["refuse"] = [](PaintingSession&, const json::Value&) -> Result<json::Value> {
    return fail(new_action_error("refused", "no"));
  };
  const auto refused = fixture.pipeline(steps({step("a", "view.set", zoom(4)), step("b", "refuse")}));
  ASSERT_TRUE(refused.ok());
  // The code passes through unchanged, while the message is wrapped because this action did run
  // through the executor. The missing reference above was reported by the runner and is not
  // wrapped.
  EXPECT_EQ((*refused)["result"]["error"], (json::Value{{"code", "refused"}, {"message", failed_first("no")}}));
  EXPECT_EQ(fixture.session.view.zoom, 4.0f);
}

TEST(PipelineRunner, ReferencesCarryEarlierResultsForward) {
  AutomationFixture fixture;
  fixture.registry.add_native("echo", "echoer");
  // Collects the arguments as the handler gets them, with references already resolved, in the
  // order the steps ran.
  std::vector<json::Value> received;
  fixture.host.handlers["echo"] = [&](PaintingSession&, const json::Value& args) -> Result<json::Value> {
    received.push_back(args);
    // A result may hold what looks like a reference.
    json::Value answer = args;
    // No step is called x, so a runner that resolved references inside results would fail on this
    // one.
    answer["held"] = json::Value{{"$ref", "x#"}};
    return answer;
  };
  // Path parts that index an array count from zero, so "n/1" picks 5 out of [4, 5]. "a#" without a
  // path stands for the whole outcome of a.
  const auto outcome = fixture.pipeline(steps({
      step("a", "echo", parse_json(R"({"n": [4, 5]})")),
      step("b", "echo", parse_json(R"({"list": [1, {"$ref": "a#/result/n/1"}], "whole": {"$ref": "a#"}})")),
      step("c", "echo", parse_json(R"({"copied": {"$ref": "a#/result/held"}})")),
      // A step without arguments gets the empty object.
      step("d", "echo"),
  }));
  ASSERT_TRUE(outcome.ok()) << outcome.error().message;
  ASSERT_EQ((*outcome)["result"]["ok"], true);
  ASSERT_EQ(received.size(), 4u);
  EXPECT_EQ(received[1]["list"], json::Value::array({1, 5}));
  // The whole outcome includes the wrapper around the answer, exactly as the report stores it.
  EXPECT_EQ(received[1]["whole"], (*outcome)["result"]["results"]["a"]);
  // The referenced value is copied as data and not searched for references again.
  EXPECT_EQ(received[2], parse_json(R"({"copied": {"$ref": "x#"}})"));
  EXPECT_EQ(received[3], json::Value::object());
  // The handler echoes its arguments, so b's result holds a's whole outcome under "whole", and a's
  // own answer lies one "result" further down.
  EXPECT_EQ((*outcome)["result"]["results"]["b"]["result"]["whole"]["result"]["n"], json::Value::array({4, 5}));
}

TEST(PipelineRunner, NestedPipelinesAndReportedFailures) {
  AutomationFixture fixture;
  // The outer check never sees the inner steps, which refer to inner ids.
  const json::Value inner = steps({step("x", "view.set", zoom(2)),
                                   step("y", "view.set", zoom(json::Value{{"$ref", "x#/result/zoom"}}))});
  // The inner step list is simply the args of a pipeline.run step.
  const auto nested = fixture.pipeline(steps({step("outer", "pipeline.run", inner)}));
  ASSERT_TRUE(nested.ok()) << nested.error().message;
  EXPECT_EQ((*nested)["result"]["ok"], true);
  EXPECT_EQ(fixture.session.view.zoom, 2.0f);

  // The inner pipeline succeeds and counts as an ordinary completed step. The run stops only at z,
  // whose reference names a good step but a path that its outcome lacks.
  const auto failed = fixture.pipeline(steps({step("a", "view.set", zoom(6)), step("inner", "pipeline.run", inner),
                                              step("z", "view.set", zoom(json::Value{{"$ref", "a#/nope"}}))}));
  ASSERT_TRUE(failed.ok());
  EXPECT_EQ((*failed)["result"]["failed_step"], "z");

  fixture.registry.add_native("report", "reporter");
  // The call succeeds but its answer says "ok" false, as a stopped pipeline's report does. The
  // runner goes by that field, whatever the action is.
  fixture.host.handlers["report"] = [](PaintingSession&, const json::Value&) -> Result<json::Value> {
    return json::Value{{"ok", false}, {"why", "inside"}};
  };
  const auto reported = fixture.pipeline(steps({step("a", "report")}));
  ASSERT_TRUE(reported.ok());
  const json::Value& report = (*reported)["result"];
  EXPECT_EQ(report["error"], parse_json(R"({"code": "nested_pipeline_failed",
                                              "message": "Nested action failed; inspect failed_result"})"));
  // Unlike a step that never ran, this one has an outcome, and the report keeps it for inspection.
  EXPECT_EQ(report["failed_result"]["result"], parse_json(R"({"ok": false, "why": "inside"})"));
  // A step that reports failure is not listed as completed even though its action ran.
  EXPECT_EQ(report["completed"], json::Value::array());
}

TEST(PipelineRunner, AResultOutsideTheOutputSchemaStopsTheRun) {
  AutomationFixture fixture;
  json::Value checked = step("a", "view.set", zoom(3));
  // The schema itself is supported, so it passes the check before the run. The answer of view.set
  // has no "nothing" member, which can only be seen once the step has run.
  checked["output_schema"] = parse_json(R"({"type": "object", "required": ["nothing"]})");
  const auto outcome = fixture.pipeline(steps({checked, step("b", "view.set", zoom(4))}));
  ASSERT_TRUE(outcome.ok());
  const json::Value& report = (*outcome)["result"];
  EXPECT_EQ(report["error"], parse_json(R"({"code": "invalid_node_output",
                                              "message": "Action result does not match the output schema"})"));
  // Step b never starts, so its zoom of 4 must not appear below.
  EXPECT_EQ(report["failed_step"], "a");
  // The answer that did not match is still reported, with the zoom the step set.
  EXPECT_EQ(report["failed_result"]["result"]["zoom"], 3.0);
  // The step's change stays.
  EXPECT_EQ(fixture.session.view.zoom, 3.0f);
}

}  // namespace
}  // namespace tavelu::application::testing
