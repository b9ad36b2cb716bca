// The executor's session-wide rules: nesting depth, the step budget, read-only
// contexts, expected revisions, the failure suffix, revisions and atomic
// groups, driven through execute_action with test actions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/session/executor.h"
#include "recording_journal.h"
#include "session_fixture.h"

namespace tavelu::application {
namespace {

using testing::error_of;
using testing::failed_first;
using testing::SessionFixture;


// Registration, handler lookup and the nested call share this one spelling, so level N can name
// level N + 1 before that call is made.
std::string nest_id(int level) {
  std::string id = "nest.";
  id.append(std::to_string(level));
  return id;
}

// Level N is a native action of plugin pN whose handler runs level N + 1
// through the host, so no plugin re-enters itself.
TEST(ExecutorLimits, SixteenNestedCallsRunAndTheSeventeenthFails) {
  SessionFixture fixture;
  std::vector<int> depths;
  std::optional<ActionError> seventeenth;
  for (int level = 1; level <= 17; ++level) {
    fixture.registry.add_native(nest_id(level), std::to_string(level)).read_only = true;
    // The level is captured by value because the loop variable is gone when the handler runs. The
    // vector and the optional are captured by reference and outlive the call.
    fixture.host.handlers[nest_id(level)] = [&, level](PaintingSession& session, const json::Value&) {
      depths.push_back(static_cast<int>(session.execution_depth));
      auto inner = execute_action(session, Action{nest_id(level + 1), json::Value::object(), {}}, false);
      // The inner failure is noted here and not passed on. Level 16 and the levels above it
      // therefore still succeed, which is why the top call is expected to be ok.
      if (!inner.ok() && level == 16) seventeenth = inner.error();
      return Result<json::Value>(json::Value{{"level", level}});
    };
  }
  ASSERT_TRUE(fixture.run(nest_id(1)).ok());
  // The handler of level 17 is registered but never entered, since the refusal comes before it.
  // The depth counts the top call as 1, so the last recorded value is 16.
  EXPECT_EQ(depths.size(), 16u);
  EXPECT_EQ(depths.back(), 16);
  ASSERT_TRUE(seventeenth.has_value());
  EXPECT_EQ(*seventeenth, (ActionError{"execution_limit", "Pipeline depth or execution budget exceeded"}));
  // The depth has to return to 0 after a refused call as well, or later calls would start with
  // fewer levels left.
  EXPECT_EQ(fixture.session.execution_depth, 0u);
}

// One native step, then three nested macros of 256 steps: 769 steps. The
// fourth macro starts with 255 steps left and fails on its 256th, the 1025th
// step of the call; once the budget is spent a new nested call is refused
// at its start.
TEST(ExecutorLimits, TheStepBudgetIsSharedByAllNestedCalls) {
  SessionFixture fixture;
  // canvas.info changes nothing, so the macro may run inside the read-only "loop", and its 256
  // steps cost nothing but budget.
  fixture.registry.add_macro("many", std::vector<Action>(256, Action{"canvas.info", json::Value::object(), {}}));
  fixture.registry.add_native("loop", "looper").read_only = true;
  std::vector<ActionError> errors;
  int succeeded = 0;
  fixture.host.handlers["loop"] = [&](PaintingSession& session, const json::Value&) -> Result<json::Value> {
    // Carries on after the first failure on purpose: the fourth call runs out midway and the fifth
    // is refused at its start, and the two give different messages.
    for (int call = 0; call < 5; ++call) {
      auto nested = execute_action(session, Action{"many", json::Value::object(), {}}, false);
      if (nested.ok()) {
        ++succeeded;
      } else {
        errors.push_back(nested.error());
      }
    }
    // Needs at least one collected error. Five runs plus the outer step would take 1 + 5 × 256 =
    // 1281 steps, more than the 1024 of the budget, so the list is not empty.
    return fail(errors.front());
  };
  const auto outcome = fixture.run("loop");
  EXPECT_EQ(succeeded, 3);
  ASSERT_EQ(errors.size(), 2u);
  // The nested call returns the bare message. The suffix about completed steps is added when the
  // outer step fails with it, as the check on the outcome shows.
  EXPECT_EQ(errors[0], (ActionError{"execution_limit", "Execution budget exhausted"}));
  EXPECT_EQ(errors[1], (ActionError{"execution_limit", "Pipeline depth or execution budget exceeded"}));
  EXPECT_EQ(error_of(outcome),
            (ActionError{"execution_limit", failed_first("Execution budget exhausted")}));
  // The budget stays spent when the call ends. It is refilled at the start of the next top-level
  // call, not at the end of this one.
  EXPECT_EQ(fixture.session.execution_budget, 0u);

  // The next top-level call starts with a full budget.
  EXPECT_TRUE(fixture.run("many").ok());
}

TEST(ExecutorLimits, AReadOnlyQueryCannotRunAMutation) {
  SessionFixture fixture;
  fixture.registry.add_native("peek", "peeker").read_only = true;
  std::optional<ActionError> inner;
  fixture.host.handlers["peek"] = [&](PaintingSession& session, const json::Value&) -> Result<json::Value> {
    // layer.rename would be allowed at top level. It is refused here because the read-only state
    // of "peek" covers everything its handler runs.
    auto renamed = execute_action(session, Action{"layer.rename", json::Value{{"name", "x"}}, {}}, false);
    inner = error_of(renamed);
    // A read-only query inside stays allowed.
    auto state = execute_action(session, Action{"canvas.info", json::Value::object(), {}}, false);
    if (!state.ok()) return fail(state.error());
    // Passes the refusal on, so that the test can compare the error seen inside the handler with
    // the one the caller gets.
    return fail(*inner);
  };
  const auto outcome = fixture.run("peek");
  // Refused before it became a step, so the inner error has no suffix. The outer one has it,
  // because there the step "peek" itself failed.
  EXPECT_EQ(inner, (ActionError{"read_only", "Read-only queries cannot execute mutations"}));
  EXPECT_EQ(error_of(outcome),
            (ActionError{"read_only", failed_first("Read-only queries cannot execute mutations")}));
  // The count must be back at 0 although the handler failed; otherwise later mutations in this
  // session would be refused as well.
  EXPECT_EQ(fixture.session.read_only_depth, 0u);
}

TEST(ExecutorLimits, AnExpectedRevisionConflictFailsBeforePlanning) {
  SessionFixture fixture;
  // Setting the same radius again still counts as a change: the revision goes up with each run,
  // not with each new value.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(fixture.run("brush.set", json::Value{{"radius", 2}}).ok());
  ASSERT_EQ(fixture.session.revision, 3u);
  // The message names the current revision, so a client knows where it has to catch up to.
  const ActionError conflict{"revision_conflict", "Current revision is 3"};
  // Arguments that planning would refuse, and an id it does not know.
  EXPECT_EQ(error_of(fixture.run("brush.set", json::Value{{"radius", "2"}}, 2)), conflict);
  // The last argument is the revision the caller expects. Getting the conflict and not
  // unknown_action shows that the comparison comes before the lookup of the id.
  EXPECT_EQ(error_of(fixture.run("no.such.action", json::Value::object(), 2)), conflict);
  EXPECT_EQ(fixture.session.revision, 3u);
  // With the matching revision the same action goes through. The runs that pass no revision are
  // not checked at all.
  EXPECT_TRUE(fixture.run("brush.set", json::Value{{"radius", 2}}, 3).ok());
}

// Panning and zooming is no edit: a client that read revision r may still
// edit at r after the user moved the view.
TEST(ExecutorLimits, AViewChangeKeepsTheRevision) {
  SessionFixture fixture;
  ASSERT_TRUE(fixture.run("brush.set", json::Value{{"radius", 3}}).ok());
  const std::uint64_t read_at = fixture.session.revision;
  const auto moved = fixture.run("view.set", json::Value{{"zoom", 2}, {"pan_x", 10}});
  ASSERT_TRUE(moved.ok());
  // The answer reports the revision unchanged too, so a client that takes its next expected
  // revision from the answer stays in step.
  EXPECT_EQ((*moved)["revision"], read_at);
  EXPECT_EQ(fixture.session.revision, read_at);
  EXPECT_EQ(fixture.session.view.zoom, 2.0f);
  EXPECT_TRUE(fixture.run("brush.set", json::Value{{"radius", 4}}, read_at).ok());
  // The edit is accepted at the revision read before the view moved, and then bumps it by exactly
  // one.
  EXPECT_EQ(fixture.session.revision, read_at + 1);
}

TEST(ExecutorLimits, AFailingMacroStepReportsTheCompletedSteps) {
  SessionFixture fixture;
  // The third of four steps fails, so two are complete and one never starts. Each view.set touches
  // a different field, which lets the checks below tell the steps apart.
  fixture.registry.add_macro("setup", {Action{"view.set", json::Value{{"zoom", 2}}, {}},
                                       Action{"view.set", json::Value{{"pan_x", 5}}, {}},
                                       Action{"tool.select", json::Value{{"tool", "nope"}}, {}},
                                       Action{"view.set", json::Value{{"pan_y", 7}}, {}}});
  EXPECT_EQ(error_of(fixture.run("setup")),
            (ActionError{"unknown_tool",
                         "nope (2 steps completed; sequential actions do not roll back previous steps)"}));
  // The completed steps stay, the last one never ran.
  EXPECT_EQ(fixture.session.view.zoom, 2.0f);
  EXPECT_EQ(fixture.session.view.pan_x, 5.0f);
  // Still at its default, where the fourth step would have set 7: the macro stops at the first
  // failure.
  EXPECT_EQ(fixture.session.view.pan_y, 0.0f);
  // Run on its own, the same failing action has no completed steps before it, so the count in the
  // suffix is 0 and not 2.
  EXPECT_EQ(error_of(fixture.run("tool.select", json::Value{{"tool", "nope"}})),
            (ActionError{"unknown_tool", failed_first("nope")}));
}

TEST(ExecutorResults, PlainMacroAndUnknownActions) {
  SessionFixture fixture;
  fixture.registry.add_macro("nothing", {});
  // A macro without steps is no error: it answers with an empty object and leaves the revision
  // alone.
  EXPECT_EQ(fixture.run("nothing").value(), (json::Value{{"result", json::Value::object()}, {"revision", 0}}));
  // An unknown id fails before there is a step to count, so its message is the bare id without the
  // suffix.
  EXPECT_EQ(error_of(fixture.run("no.such.action")), (ActionError{"unknown_action", "no.such.action"}));
  const auto zoomed = fixture.run("view.set", json::Value{{"zoom", 2}});
  ASSERT_TRUE(zoomed.ok());
  // The answer holds the whole view, not just the changed field. The integer 2 comes back as 2.0,
  // and setting the zoom leaves fit on.
  EXPECT_EQ(json::to_text(*zoomed).value(), R"({"result":{"fit":true,"pan_x":0.0,"pan_y":0.0,"zoom":2.0},"revision":0})");
}

// A changing step bumps the revision once, a read-only one not at all; a
// result that carries "revision" for the listed operations reports the
// revision after the bump.
TEST(ExecutorResults, RevisionsOfChangingAndReadOnlySteps) {
  SessionFixture fixture;
  ASSERT_TRUE(fixture.run("canvas.info").ok());
  EXPECT_EQ(fixture.session.revision, 0u);
  const auto created = fixture.run("canvas.new", json::Value{{"width", 8}, {"height", 4}});
  ASSERT_TRUE(created.ok());
  EXPECT_EQ((*created)["revision"], 1);
  // The revision inside the result must equal the outer one. If it were taken before the bump it
  // would read 0, and a client using it as its expected revision would get a conflict.
  EXPECT_EQ((*created)["result"]["revision"], 1);
  // Three samples and the closing up bump it four times, the step once.
  const auto stroked = fixture.run("canvas.stroke", json::Value{{"points", json::Value::array({
                                                                               json::Value{{"x", 1}, {"y", 1}},
                                                                               json::Value{{"x", 2}, {"y", 1}},
                                                                               json::Value{{"x", 3}, {"y", 1}},
                                                                           })}});
  ASSERT_TRUE(stroked.ok()) << error_of(stroked).message;
  // 1 from canvas.new, then 4 from the samples and the closing up, then 1 for the step itself: 6.
  EXPECT_EQ((*stroked)["revision"], 6);
}

// A native step that declares document_atomic opens an atomic group: inside
// it only document-atomic and read-only actions run, and its nested changes
// collapse into one revision bump.
TEST(ExecutorAtomicGroups, NativeDocumentAtomicSteps) {
  SessionFixture fixture;
  fixture.registry.add_native("group", "grouper").document_atomic = true;
  std::vector<ActionError> refused;
  fixture.host.handlers["group"] = [&](PaintingSession& session, const json::Value&) -> Result<json::Value> {
    EXPECT_EQ(session.atomic_depth, 1u);
    // Two changes in a row, to show that running one action in the group does not close it for the
    // next.
    for (const char* id : {"view.set", "view.set"}) {
      auto viewed = execute_action(session, Action{id, json::Value{{"zoom", 3}}, {}}, false);
      if (!viewed.ok()) return fail(viewed.error());
    }
    EXPECT_TRUE(execute_action(session, Action{"canvas.info", json::Value::object(), {}}, false).ok());
    // The refusal is only collected. The handler goes on and succeeds, so a refused nested call
    // does not by itself fail the group.
    refused.push_back(error_of(execute_action(session, Action{"document.open", json::Value{{"path", "a.png"}}, {}},
                                              false)));
    return json::Value{{"done", true}};
  };
  const auto outcome = fixture.run("group");
  ASSERT_TRUE(outcome.ok());
  // The group step counts as one change; the view changes, the query and the refused open add
  // nothing to it.
  EXPECT_EQ(fixture.session.revision, 1u);
  EXPECT_EQ(fixture.session.atomic_depth, 0u);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0], (ActionError{"non_atomic_action",
                                     "document.open cannot run inside an atomic document group; file/UI/native "
                                     "action effects cannot be rolled back"}));
}

// {"ok": false} rolls the step back through its snapshot and ends the plan,
// but the action succeeds with that result; the event log says why.
TEST(ExecutorAtomicGroups, AResultReportingFailureRollsTheStepBack) {
  SessionFixture fixture;
  fixture.registry.add_native("try", "trier").document_atomic = true;
  fixture.host.handlers["try"] = [](PaintingSession& session, const json::Value&) -> Result<json::Value> {
    auto viewed = execute_action(session, Action{"view.set", json::Value{{"zoom", 4}}, {}}, false);
    if (!viewed.ok()) return fail(viewed.error());
    // The nested view.set has already succeeded at this point, so there is a real change for the
    // rollback to take back.
    return json::Value{{"ok", false}, {"error", "nope"}};
  };
  fixture.registry.add_macro("try.twice", {Action{"try", json::Value::object(), {}},
                                           Action{"view.set", json::Value{{"pan_x", 9}}, {}}});
  const auto outcome = fixture.run("try.twice");
  ASSERT_TRUE(outcome.ok());
  // The macro stops after its first step and answers with that step's result, so a caller must
  // look at "ok" in the result as well as at the outcome.
  EXPECT_EQ((*outcome)["result"], (json::Value{{"ok", false}, {"error", "nope"}}));
  // Back from 4 to 1, so the snapshot covers the view and not only the document. The pan of 0
  // below shows that the second step never ran.
  EXPECT_EQ(fixture.session.view.zoom, 1.0f);
  EXPECT_EQ(fixture.session.view.pan_x, 0.0f);
  const auto& events = fixture.session.events.entries();
  ASSERT_FALSE(events.empty());
  const auto& last = std::get<ActionEvent>(events.back().payload);
  EXPECT_EQ(last.action, "try");
  EXPECT_FALSE(last.success);
  // The event keeps the "error" value as JSON text, so the string appears with its quotes.
  EXPECT_EQ(last.error, std::optional<std::string>("\"nope\""));
}

// A document-atomic native step that paints, then fails or reports
// "ok": false, leaves the document, its history and the revision as they
// were before it.
TEST(ExecutorAtomicGroups, ARolledBackStepRestoresTheDocument) {
  struct Case {
    const char* name;
    // Chooses between the two ways a step can fail: returning an error, or succeeding with "ok":
    // false. Both have to end in the same restored state.
    bool fails;
  };
  for (const Case& each : {Case{"error", true}, Case{"ok false", false}}) {
    SCOPED_TRACE(each.name);
    SessionFixture fixture;
    // Besides giving the stroke a colour, this moves the revision to 1 first. A rollback that
    // reset it to 0 instead of restoring it would then be noticed.
    ASSERT_TRUE(fixture.run("brush.set", json::Value{{"color", "#3060C0"}}).ok());
    const auto pixels_before = fixture.session.document.layers.rasters.at(0).pixels;
    const std::uint64_t revision_before = fixture.session.revision;
    fixture.registry.add_native("paint.then.fail", "painter").document_atomic = true;
    fixture.host.handlers["paint.then.fail"] = [&](PaintingSession& session,
                                                   const json::Value&) -> Result<json::Value> {
      json::Value points = json::Value::array();
      // The x positions are 10, 14, 18, 22 and 26, all inside the fixture's canvas, so the stroke
      // is not refused as outside_canvas.
      for (int i = 0; i < 5; ++i) points.push_back(json::Value{{"x", 10 + 4 * i}, {"y", 20}});
      auto stroked = execute_action(session, Action{"canvas.stroke", json::Value{{"points", points}}, {}}, false);
      if (!stroked.ok()) return fail(stroked.error());
      // Proves that the stroke did change pixels and history before the failure. Without these two
      // checks, the comparisons after the rollback would also pass if nothing had been painted.
      EXPECT_NE(session.document.layers.rasters.at(0).pixels, pixels_before);
      EXPECT_EQ(session.document.history.undo.count, 1u);
      if (each.fails) return fail(new_action_error("paint_failed", "gave up"));
      return json::Value{{"ok", false}};
    };
    const auto outcome = fixture.run("paint.then.fail");
    if (each.fails) {
      EXPECT_EQ(error_of(outcome), (ActionError{"paint_failed", failed_first("gave up")}));
    } else {
      ASSERT_TRUE(outcome.ok());
      // The action succeeds here, yet the revision it reports is the one from before the step, not
      // a bumped one.
      EXPECT_EQ((*outcome)["revision"], revision_before);
    }
    EXPECT_TRUE(fixture.session.document.layers.rasters.at(0).pixels == pixels_before);
    EXPECT_EQ(fixture.session.document.history.undo.count, 0u);
    EXPECT_EQ(fixture.session.revision, revision_before);
    // Undo finds nothing of the rolled-back stroke.
    ASSERT_TRUE(fixture.run("history.undo").ok());
    // Undo with an empty history succeeds and does nothing. If the stroke's entry had survived the
    // rollback, this could change the pixels again.
    EXPECT_TRUE(fixture.session.document.layers.rasters.at(0).pixels == pixels_before);
  }
}

TEST(ExecutorNativeSteps, AdmissionBindingAndReentry) {
  SessionFixture fixture;
  fixture.registry.add_native("idle.only", "idler").requires_idle = true;
  fixture.host.handlers["idle.only"] = [](PaintingSession&, const json::Value&) {
    return Result<json::Value>(json::Value::object());
  };
  // Puts the pointer down without lifting it, so the contact stays open while "idle.only" is
  // tried. The refusal comes before the step runs and has no suffix.
  ASSERT_TRUE(fixture.run("canvas.pointer", json::Value{{"phase", "down"}, {"x", 2}, {"y", 2}}).ok());
  EXPECT_EQ(error_of(fixture.run("idle.only")),
            (ActionError{"stroke_active", "Finish the current contact before running this native action"}));
  // Ends the contact again, so that the checks below do not run in the middle of a stroke.
  ASSERT_TRUE(fixture.run("canvas.pointer", json::Value{{"phase", "up"}, {"x", 2}, {"y", 2}}).ok());

  fixture.registry.add_native("unbound", "gone");
  // A native action needs both a binding and a loaded library. Taking away one at a time shows
  // that each gap has its own message under the shared code native_missing.
  fixture.registry.bindings.erase("unbound");
  EXPECT_EQ(error_of(fixture.run("unbound")),
            (ActionError{"native_missing", failed_first("Native action is not bound to a library")}));
  fixture.registry.add_native("unloaded", "gone2");
  fixture.registry.loaded.erase("gone2");
  EXPECT_EQ(error_of(fixture.run("unloaded")),
            (ActionError{"native_missing", failed_first("Library is not loaded")}));

  fixture.registry.add_native("self", "selfish");
  // A different action of the same plugin. Re-entry is judged by plugin, not by action id, so
  // calling it from "self" is refused although "self.again" is not itself running.
  fixture.registry.add_native("self.again", "selfish");
  std::optional<ActionError> reentry;
  fixture.host.handlers["self"] = [&](PaintingSession& session, const json::Value&) {
    reentry = error_of(execute_action(session, Action{"self.again", json::Value::object(), {}}, false));
    return Result<json::Value>(json::Value::object());
  };
  // The handler keeps the refusal to itself, so the outer call succeeds. "self.again" needs no
  // handler, as the call is stopped before one would be looked for.
  ASSERT_TRUE(fixture.run("self").ok());
  EXPECT_EQ(reentry, (ActionError{"native_reentrancy", failed_first("Plugin call forms a cycle or reenters the same instance")}));
  // One instance per plugin, kept between calls.
  const int created = fixture.host.instances_created;
  ASSERT_TRUE(fixture.run("self").ok());
  // The second run goes to the instance made for the first; the count would grow if each call made
  // a new one.
  EXPECT_EQ(fixture.host.instances_created, created);
}

// An action that fails, wherever it fails, is journalled and logged with
// its name and arguments as the caller gave them.
TEST(ExecutorFailures, KeepTheActionAsGiven) {
  struct Case {
    const char* name;
    std::string action;
    json::Value args;
    const char* code;
  };
  // A negative x is a valid number and passes the schema, so the refusal comes from the handler.
  // In bad_point x is a string, which the schema stops earlier.
  const json::Value outside = json::Value{{"points", json::Value::array({json::Value{{"x", -5}, {"y", 1}}})}};
  const json::Value bad_point = json::Value{{"points", json::Value::array({json::Value{{"x", "1"}, {"y", 1}}})}};
  const std::vector<Case> cases = {
      {"refused by the schema", "canvas.stroke", bad_point, "invalid_arguments"},
      {"refused by the handler", "canvas.stroke", outside, "outside_canvas"},
      {"unknown tool", "canvas.stroke",
       json::Value{{"points", json::Value::array({json::Value{{"x", 1}, {"y", 1}}})}, {"tool", "pencil"}},
       "unknown_tool"},
      {"unknown action", "canvas.nothing", json::Value{{"a", json::Value::array({1, 2})}}, "unknown_action"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionFixture fixture;
    // Created anew with the fixture for each case, so the last entry in it can only come from this
    // case's action.
    testing::RecordingJournal journal;
    fixture.session.journal = &journal;
    const auto answer = fixture.run(c.action, c.args);
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error().code, c.code);
    ASSERT_FALSE(journal.observed.empty());
    const auto* request = std::get_if<RecordingRequest>(&journal.observed.back().record);
    // get_if gives null when the last record is of another kind. The ASSERT ends the test there,
    // before the pointer is used.
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->action, c.action);
    // The arguments are compared as a whole, so the unusable ones, such as the string coordinate
    // or the tool "pencil", must be kept as they came, neither corrected nor dropped.
    EXPECT_EQ(request->args, c.args);
    EXPECT_FALSE(journal.observed.back().success);
    const auto& events = fixture.session.events.entries();
    if (!events.empty()) {
      const auto* event = std::get_if<ActionEvent>(&events.back().payload);
      ASSERT_NE(event, nullptr);
      EXPECT_EQ(event->action, c.action);
      EXPECT_EQ(event->args, c.args);
      EXPECT_FALSE(event->success);
    }
  }
}

}  // namespace
}  // namespace tavelu::application
