// The Run Command window: optional properties, JSON text that does not
// parse, the schema check, a stale revision, the result text, and runs over
// a desktop App with the revision pinned.

#include <gtest/gtest.h>

#include <imgui.h>

#include <string>

#include "../../app/app_fixture.h"
#include "application/session/executor.h"
#include "desktop/app/desktop_action.h"
#include "desktop/windows/run_command/run_command_form.h"
#include "desktop/windows/run_command/run_command_window.h"
#include "support/headless_frames.h"

namespace tavelu::desktop {
namespace {

// For text that must parse: value() is taken without a check, so a broken literal fails here and
// not in the form under test.
json::Value parsed(std::string_view text) { return json::parse(text).value(); }

// Draws the form for a single frame inside its own window. The outputs live outside the lambda so
// that what the form returned during the frame can be handed back, and the state goes by reference
// because drawing may fill in arguments.
RunCommandOutputs draw(test::HeadlessUi& ui, RunCommandState& state, std::uint64_t revision) {
  RunCommandOutputs outputs;
  ui.frame([&](const ui::FrameInput&) {
    ImGui::Begin("Run");
    outputs = show_run_command_form(state, revision);
    ImGui::End();
  });
  return outputs;
}

const char* const form_schema = R"({"type": "object",
  "properties": {
    "name": {"type": "string", "title": "Name"},
    "sizes": {"type": "array", "items": {"type": "integer"}, "default": [4, 8]},
    "opacity": {"type": "number", "minimum": 0, "maximum": 1, "default": 0.5}},
  "required": ["name"]})";

// Follows one property through removal and return: "opacity" starts at 0.9, is erased, and comes
// back as the schema's 0.5, so the value it held before is not remembered.
TEST(RunCommandForm, OptionalPropertiesLeaveAndComeBackFromTheDefault) {
  test::HeadlessUi ui;
  RunCommandState state;
  state.schema = parsed(form_schema);
  state.arguments = parsed(R"({"opacity": 0.9})");
  draw(ui, state, 0);
  // The required one is filled from its default when drawn.
  EXPECT_EQ(state.arguments, parsed(R"({"name": "", "opacity": 0.9})"));
  set_optional_argument(state, "opacity", state.schema["properties"]["opacity"], false);
  EXPECT_FALSE(state.arguments.contains("opacity"));
  set_optional_argument(state, "opacity", state.schema["properties"]["opacity"], true);
  EXPECT_EQ(state.arguments["opacity"], json::Value(0.5));
  // "sizes" was absent from the start, so switching it on has to add the member, not just restore
  // one.
  set_optional_argument(state, "sizes", state.schema["properties"]["sizes"], true);
  EXPECT_EQ(state.arguments["sizes"], parsed("[4, 8]"));
  // An empty "name" still satisfies the schema, since it only asks for a string to be present.
  EXPECT_FALSE(draw(ui, state, 0).invalid);
}

TEST(RunCommandForm, UnfinishedJsonTextKeepsTheLastValueAndDisablesRun) {
  test::HeadlessUi ui;
  RunCommandState state;
  state.schema = parsed(form_schema);
  state.arguments = parsed(R"({"name": "Ink", "sizes": [1, 2]})");
  // A valid frame first, so the refusal further down can only come from the text planted after it.
  ASSERT_FALSE(draw(ui, state, 0).invalid);
  // The text an edit left behind: an opening bracket and two numbers.
  state.texts.synced(ui::EditorId{0, "sizes"}, state.arguments["sizes"]).text = "[3, 4";
  // Nothing is typed in this frame. The form has to find the parse failure from the text kept in
  // the state.
  const RunCommandOutputs outputs = draw(ui, state, 0);
  EXPECT_TRUE(outputs.invalid);
  EXPECT_FALSE(outputs.run);
  EXPECT_EQ(state.arguments["sizes"], parsed("[1, 2]"));
}

TEST(RunCommandForm, ChecksThatDisableRun) {
  struct Case {
    const char* name;
    const char* schema;
    const char* arguments;
    // Decides whether the revisions matter: in the cases below 1 and 2 make a form go stale, while
    // 0 and 3 do not.
    std::uint8_t access;
    std::uint64_t captured;
    std::uint64_t current;
    // Covers both reasons for refusal, an argument the schema rejects and a captured revision that
    // is behind the current one.
    bool invalid;
  };
  const Case cases[] = {
      {"fine", R"({"type":"object","properties":{"n":{"type":"integer"}}})", R"({"n": 3})", 0, 1, 1, false},
      {"wrong type", R"({"type":"object","properties":{"n":{"type":"integer"}}})", R"({"n": "x"})", 0, 1, 1, true},
      {"pixel action after an edit", R"({"type":"object","properties":{}})", "{}", 1, 1, 2, true},
      {"geometry action after an edit", R"({"type":"object","properties":{}})", "{}", 2, 1, 2, true},
      {"no pixel access never goes stale", R"({"type":"object","properties":{}})", "{}", 0, 1, 2, false},
      {"an unlisted action never goes stale", R"({"type":"object","properties":{}})", "{}", 3, 1, 2, false},
  };
  test::HeadlessUi ui;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new state for each case, because the frames share one ui and leftover field texts or
    // arguments would carry over.
    RunCommandState state;
    state.schema = parsed(c.schema);
    state.arguments = parsed(c.arguments);
    state.access = c.access;
    state.captured_revision = c.captured;
    EXPECT_EQ(draw(ui, state, c.current).invalid, c.invalid);
  }
  // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
  // rest of the wording free.
  EXPECT_EQ(run_command_argument_fault(parsed(R"({"type":"object","required":["n"]})"), parsed("{}")).rfind(
                "invalid_arguments: args", 0),
            0u);
}

// Members beside "result", such as "revision", are dropped. An answer without "result" reads as
// "null", and a plain number is printed bare.
TEST(RunCommandForm, ResultTextIsTheResultMemberIndentedByTwoSpaces) {
  const struct {
    const char* result;
    const char* text;
  } cases[] = {
      {R"({"result": {"name": "Ink", "sizes": [1, 2]}, "revision": 4})",
       "{\n  \"name\": \"Ink\",\n  \"sizes\": [\n    1,\n    2\n  ]\n}"},
      {R"({"revision": 4})", "null"},
      {R"({"result": 7})", "7"},
  };
  for (const auto& c : cases) EXPECT_EQ(run_command_result_text(parsed(c.result)), c.text) << c.result;
}

TEST(RunCommandWindow, RunsPinnedToTheRevisionAndFollowsIt) {
  AppHarness harness("run-command");
  App& app = harness.start();
  harness.frames(2);
  const std::size_t layers = app.session().document.layers.rasters.size();
  // The schema has no properties and the arguments are empty, so the arguments cannot be what
  // refuses a run here.
  open_action_form_window(app, ActionFormRequest{"layer.add", parsed(R"({"type":"object","properties":{}})"),
                                                 json::Value::object()});
  ASSERT_TRUE(app.actions.dialogs.run_command);
  EXPECT_EQ(app.actions.dialogs.run_command->title, "Add layer");
  // Set by hand so that the form is one that depends on its captured revision, as access 1 does in
  // the table of checks above.
  app.actions.dialogs.run_command->access = 1;
  harness.frames(2);
  run_open_command(app);
  ASSERT_TRUE(app.actions.dialogs.run_command);
  EXPECT_EQ(app.session().document.layers.rasters.size(), layers + 1);
  // The run itself moved the session's revision. Unless the form takes over the new one, its own
  // edit would make the next run a conflict.
  EXPECT_EQ(app.actions.dialogs.run_command->captured_revision, app.session().revision);
  EXPECT_EQ(app.actions.dialogs.run_command->status.rfind("{\n  \"active_layer\"", 0), 0u)
      << app.actions.dialogs.run_command->status;
  // A second run needs no refresh.
  run_open_command(app);
  EXPECT_EQ(app.session().document.layers.rasters.size(), layers + 2);

  // Another edit: the pinned revision is behind, and a run is refused.
  ASSERT_TRUE(run_desktop_action(app, "layer.add", json::Value::object()));
  // The layer just added did not go through the form, so the captured revision stayed where the
  // second run left it.
  run_open_command(app);
  EXPECT_EQ(app.actions.dialogs.run_command->status.rfind("revision_conflict", 0), 0u)
      << app.actions.dialogs.run_command->status;

  // Closing empties the optional that holds the form, so its state must not be read after this.
  harness.ui.tap(ui::Key::Escape);
  harness.frames(2);
  EXPECT_FALSE(app.actions.dialogs.run_command.has_value());
}

}  // namespace
}  // namespace tavelu::desktop
