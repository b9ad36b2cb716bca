// Atomic pipelines: the executor snapshots the session when the outermost
// group opens and restores it when the run reports failure; steps whose
// effects leave the document are refused before anything runs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/pipelines/atomic_nesting.h"
#include "automation_fixture.h"

namespace tavelu::application::testing {
namespace {

json::Value step(std::string id, std::string action, json::Value args = json::Value::object()) {
  return json::Value{{"id", std::move(id)}, {"action", std::move(action)}, {"args", std::move(args)}};
}

// The atomic flag asks for all or nothing. The steps run in list order, and their ids are what the
// report lists as completed or committed.
json::Value atomic(std::vector<json::Value> list) {
  return json::Value{{"atomic", true}, {"steps", json::Value(std::move(list))}};
}

// Five points at x = 8, 14, 20, 26 and 32 on one row. Tests pass different rows so that each
// stroke lands on its own part of the canvas.
json::Value stroke(int y) {
  json::Value points = json::Value::array();
  for (int i = 0; i < 5; ++i) points.push_back(json::Value{{"x", 8 + 6 * i}, {"y", y}});
  return json::Value{{"points", std::move(points)}};
}

struct AtomicFixture : AutomationFixture {
  AtomicFixture() {
    // Done before a test takes its digest or revision, so the brush change is part of the state
    // that a rollback must restore.
    EXPECT_TRUE(run("brush.set", json::Value{{"color", "#3060C0"}}).ok());
    // The mark lets this action past the check made before the run, so it fails only when its turn
    // comes, after earlier steps have painted. Without the mark the group would be refused up
    // front and no rollback would be tested.
    registry.add_native("fail.later", "failer").document_atomic = true;
    host.handlers["fail.later"] = [](PaintingSession&, const json::Value&) -> Result<json::Value> {
      return fail(new_action_error("gave_up", "no"));
    };
  }
};

TEST(AtomicPipelines, ASecondStepThatFailsLeavesTheSessionAsItWas) {
  AtomicFixture fixture;
  const std::string before = session_digest(fixture.session);
  const std::uint64_t revision = fixture.session.revision;
  // The stroke comes first so that there is a change to take back when the second step fails.
  const auto outcome = fixture.pipeline(atomic({step("paint", "canvas.stroke", stroke(20)), step("then", "fail.later")}));
  // A step that fails while running does not make the call itself an error. The failure is
  // described in the report, so the result must be ok before the report is read.
  ASSERT_TRUE(outcome.ok()) << outcome.error().message;
  const json::Value& report = (*outcome)["result"];
  EXPECT_EQ(report["ok"], false);
  EXPECT_EQ(report["failed_step"], "then");
  // The stroke did run, so it stays in completed, while committed is empty because its effect was
  // taken back.
  EXPECT_EQ(report["completed"], json::Value::array({"paint"}));
  EXPECT_EQ(report["transactional"], true);
  EXPECT_EQ(report["rolled_back"], true);
  EXPECT_EQ(report["committed"], json::Value::array());
  // The report must give the restored revision, not the one reached while the stroke was in place.
  EXPECT_EQ(report["revision"], revision);
  EXPECT_EQ(session_digest(fixture.session), before);
  EXPECT_EQ(fixture.session.revision, revision);
  EXPECT_EQ(fixture.session.document.history.undo.count, 0u);
  // Back at zero, so the next pipeline counts as an outermost group and takes its own snapshot.
  EXPECT_EQ(fixture.session.atomic_depth, 0u);
}

TEST(AtomicPipelines, ASuccessCommitsWhatCompleted) {
  AtomicFixture fixture;
  const std::string before = session_digest(fixture.session);
  const auto outcome =
      fixture.pipeline(atomic({step("one", "canvas.stroke", stroke(20)), step("two", "canvas.stroke", stroke(40))}));
  ASSERT_TRUE(outcome.ok()) << outcome.error().message;
  const json::Value& report = (*outcome)["result"];
  EXPECT_EQ(report["ok"], true);
  EXPECT_EQ(report["rolled_back"], false);
  EXPECT_EQ(report["transactional"], true);
  EXPECT_EQ(report["committed"], report["completed"]);
  EXPECT_EQ(report["committed"], json::Value::array({"one", "two"}));
  // Guards against a group that reports success but restores the old state anyway.
  EXPECT_NE(session_digest(fixture.session), before);
}

TEST(AtomicPipelines, StepsThatLeaveTheDocumentAreRefusedBeforeAnythingRuns) {
  AtomicFixture fixture;
  // This action gets no handler, because it must be refused before a handler would be looked for.
  fixture.registry.add_native("plain.native", "plain");
  fixture.registry.add_native("atomic.native", "plain").document_atomic = true;
  fixture.host.handlers["atomic.native"] = [](PaintingSession&, const json::Value&) -> Result<json::Value> {
    return json::Value{{"done", true}};
  };
  struct Case {
    const char* name;
    json::Value step;
    // Empty means the step is accepted and the pipeline must succeed.
    std::optional<ActionError> error;
  };
  const std::vector<Case> cases = {
      {"settings", step("s", "settings.update", json::Value{{"ui", json::Value::object()}}),
       ActionError{"non_atomic_action", "settings.update does not support atomic document execution"}},
      {"native without the mark", step("n", "plain.native"),
       ActionError{"non_atomic_action", "plain.native does not support atomic document execution"}},
      {"native with the mark", step("n", "atomic.native"), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken again for each case, because all the cases share one fixture and an accepted one
    // leaves its stroke behind.
    const std::string before = session_digest(fixture.session);
    // The step under test comes second. An unchanged digest after a refusal therefore shows that
    // the whole list was checked before the first step painted.
    const auto outcome = fixture.pipeline(atomic({step("paint", "canvas.stroke", stroke(20)), c.step}));
    if (c.error) {
      ASSERT_FALSE(outcome.ok());
      EXPECT_EQ(outcome.error(), (ActionError{c.error->code, failed_first(c.error->message)}));
      EXPECT_EQ(session_digest(fixture.session), before);
    } else {
      ASSERT_TRUE(outcome.ok()) << outcome.error().message;
      EXPECT_EQ((*outcome)["result"]["ok"], true);
    }
  }
}

TEST(AtomicPipelines, AnInnerGroupFailsTheOuterOneWhichRollsEverythingBack) {
  AtomicFixture fixture;
  const std::string before = session_digest(fixture.session);
  json::Value inner = atomic({step("x", "canvas.stroke", stroke(30)), step("y", "fail.later")});
  // Both groups paint before the failure, so the outer rollback has to remove the stroke at row 10
  // as well as the inner one at row 30.
  const auto outcome = fixture.pipeline(atomic({step("a", "canvas.stroke", stroke(10)), step("inner", "pipeline.run", inner)}));
  ASSERT_TRUE(outcome.ok()) << outcome.error().message;
  const json::Value& report = (*outcome)["result"];
  EXPECT_EQ(report["ok"], false);
  // The outer group sees its inner step as failed even though pipeline.run returned a report, and
  // it keeps that report in failed_result.
  EXPECT_EQ(report["error"]["code"], "nested_pipeline_failed");
  EXPECT_EQ(report["rolled_back"], true);
  const json::Value& inner_report = report["failed_result"]["result"];
  EXPECT_EQ(inner_report["ok"], false);
  EXPECT_EQ(inner_report["transactional"], true);
  // The inner group restores nothing itself, so it reports no rollback. Its committed list is
  // empty all the same, since its stroke is not kept.
  EXPECT_EQ(inner_report["rolled_back"], false);
  EXPECT_EQ(inner_report["committed"], json::Value::array());
  EXPECT_EQ(session_digest(fixture.session), before);
}

// A chain of `depth` macros, the last running a built-in step.
void add_macro_chain(TestRegistry& registry, int depth) {
  std::string next = "view.set";
  json::Value args{{"zoom", 2}};
  // Built from the last level to the first, so each macro names one that is already registered.
  // For depth 16, chain16.16 runs view.set and chain16.1 is the entry point.
  for (int level = depth; level >= 1; --level) {
    // The depth is part of the id, so chains of different lengths can share one registry.
    std::string id = numbered("chain", static_cast<std::uint64_t>(depth));
    id += '.';
    id += std::to_string(level);
    registry.add_macro(id, {Action{next, args, std::nullopt}});
    next = id;
    // Only the deepest macro passes the zoom; the ones above it call the next macro with empty
    // arguments.
    args = json::Value::object();
  }
}

TEST(AtomicPipelines, MacrosNestSixteenLevelsInsideAGroup) {
  AtomicFixture fixture;
  add_macro_chain(fixture.registry, 16);
  add_macro_chain(fixture.registry, 17);
  fixture.registry.add_macro("to.settings", {Action{"settings.update", json::Value::object(), std::nullopt}});
  // The last argument is the level to start from. Sixteen macros followed by the built-in step
  // still pass, and one more macro is refused.
  EXPECT_TRUE(check_atomic_nesting(fixture.session, "chain16.1", 0).ok());
  const auto deep = check_atomic_nesting(fixture.session, "chain17.1", 0);
  ASSERT_FALSE(deep.ok());
  EXPECT_EQ(deep.error(), (ActionError{"execution_limit", "Atomic action nesting limit exceeded"}));
  // The check looks inside the macro, so the error names settings.update, the action that is not
  // allowed, and not the macro that was asked for.
  const auto inside = check_atomic_nesting(fixture.session, "to.settings", 0);
  ASSERT_FALSE(inside.ok());
  EXPECT_EQ(inside.error(), (ActionError{"non_atomic_action", "settings.update does not support atomic document execution"}));
  const auto unknown = check_atomic_nesting(fixture.session, "no.such", 0);
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error(), (ActionError{"unknown_action", "no.such"}));

  // The same limit reached through the executor carries its message through failed_first, while
  // the direct call above returns it bare.
  const auto refused = fixture.pipeline(atomic({step("deep", "chain17.1")}));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), (ActionError{"execution_limit", failed_first("Atomic action nesting limit exceeded")}));
  // Sixteen levels pass the atomic check; the planner's own limit of eight
  // macro levels refuses them next.
  const auto planned = fixture.pipeline(atomic({step("deep", "chain16.1")}));
  ASSERT_FALSE(planned.ok());
  EXPECT_EQ(planned.error().code, "action_limit");
}

// Every operation that writes a file, or acts outside the document, is
// refused inside a group: written out here apart from the table in code.
TEST(AtomicPipelines, EveryFileWriterIsRefusedInsideAGroup) {
  using Op = Operation;
  const std::vector<Op> file_writers = {
      Op::replay_export,       Op::replay_frames,        Op::replay_recover,       Op::save,
      Op::export_,             Op::capture_workspace,    Op::settings_write,       Op::brush_preset_upsert,
      Op::brush_preset_delete, Op::brush_presets_import, Op::brush_presets_export, Op::brush_presets_reload,
      Op::window_capture,      Op::workspace_save,       Op::workspace_switch,     Op::workspace_delete,
  };
  AtomicFixture fixture;
  // Each operation is registered under an id made up here, so a refusal can only come from the
  // operation and not from a known action name.
  for (Op operation : file_writers) {
    std::string id("writer.");
    id += operation_name(operation);
    SCOPED_TRACE(id);
    fixture.registry.add_builtin(id, operation);
    EXPECT_FALSE(operation_allowed_in_atomic_group(operation));
    // Only the check is called, so no operation runs and no file is written. The error must name
    // the registered id.
    const auto checked = check_atomic_nesting(fixture.session, id, 0);
    ASSERT_FALSE(checked.ok());
    EXPECT_EQ(checked.error(), (ActionError{"non_atomic_action", id + " does not support atomic document execution"}));
  }
  // The other side of the rule: a check that refused everything would pass the loop above.
  // Pipelines and workflows are allowed as such, since their own steps are what has to qualify.
  for (Op allowed : {Op::pipeline_run, Op::workflow_run, Op::stroke, Op::undo, Op::state})
    EXPECT_TRUE(operation_allowed_in_atomic_group(allowed)) << operation_name(allowed);
}

}  // namespace
}  // namespace tavelu::application::testing
