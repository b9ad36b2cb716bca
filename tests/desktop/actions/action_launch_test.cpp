// Launching an action from the desktop: the form's prefilled defaults from
// the fill and selection state and the line-art reference, which actions
// run at once, and the command tool switch that a form holds until it
// closes.

#include <gtest/gtest.h>

#include "application/workbench/sampling_state.h"
#include "desktop/actions/action_launch.h"
#include "desktop/app/app_fixture.h"
#include "plugins/definitions/action_rules.h"

namespace tavelu::desktop {
namespace {

// Starts a fresh application for each test and gives short access to its action definitions and
// session state. The app pointer is null until SetUp has run the harness.
struct LaunchTest : ::testing::Test {
  void SetUp() override { app = &harness.start(); }
  const plugins::ActionDefinition& definition(const char* id) { return app->runtime->registry.actions.at(id); }
  // Hands out a reference, so tests plant the state that a form should pick up simply by assigning
  // to it.
  json::Value& state(const char* entry) { return app->session().state_entries[entry]; }
  // The "default" of one property of the prepared schema; null when none.
  static json::Value default_of(const PreparedActionForm& form, const char* key) {
    const json::Value& properties = form.schema["properties"];
    if (!properties.contains(key) || !properties[key].contains("default")) return nullptr;
    return properties[key]["default"];
  }
  AppHarness harness{"action-launch"};
  App* app = nullptr;
};

// The stored state asks for following line ends, but with contiguous off the form must show
// follow_ends as false and close_gap as 0. The other stored values, such as tolerance 9, expand -3
// and feather 2, pass through unchanged, and so does behind.
TEST_F(LaunchTest, AFillWithContiguousOffPrefillsNoGapAndNoLineEnds) {
  state("fill.options") = application::fill_options_to_value(application::FillOptions{9, false, false, 4, -3, 2});
  state("fill.follow_ends") = true;
  state("fill.behind") = true;
  const PreparedActionForm form = prepare_action_form(definition("layer.fill"), "layer.fill", app->session(), {});
  EXPECT_FALSE(form.run_now);
  const struct {
    const char* key;
    json::Value value;
  } expected[] = {{"close_gap", 0},   {"follow_ends", false}, {"behind", true}, {"tolerance", 9},
                  {"contiguous", false}, {"expand", -3},       {"feather", 2}};
  for (const auto& e : expected) EXPECT_EQ(default_of(form, e.key), e.value) << e.key;
  // The adjusted values must be in the arguments too, since a form that shows one value and passes
  // on another would mislead the user.
  EXPECT_EQ(form.arguments["close_gap"], 0);
  EXPECT_EQ(form.arguments["follow_ends"], false);
}

// Layer 5 is set as the line-art reference. Without a choice by the caller the wand samples that
// layer and sample_merged is off.
TEST_F(LaunchTest, TheLineArtReferenceFillsTheSampleLayerUnlessTheCallerChoseSampling) {
  state("painting.reference") = std::uint64_t{5};
  const PreparedActionForm wand =
      prepare_action_form(definition("selection.wand"), "selection.wand", app->session(), json::Value::object());
  EXPECT_EQ(default_of(wand, "sample_layer_id"), 5);
  EXPECT_EQ(default_of(wand, "sample_merged"), false);
  EXPECT_EQ(wand.arguments["sample_layer_id"], 5);

  // Here the caller asks for merged sampling. That choice stays in the arguments and the reference
  // layer is no longer filled in.
  const PreparedActionForm chosen = prepare_action_form(definition("selection.wand"), "selection.wand",
                                                        app->session(), json::Value{{"sample_merged", true}});
  EXPECT_NE(default_of(chosen, "sample_layer_id"), 5);
  EXPECT_EQ(chosen.arguments["sample_merged"], true);
}

TEST_F(LaunchTest, AMutatingActionWithoutParametersRunsAtOnceAndAReadOnlyOneOpensTheForm) {
  // As the built-in manifests declare them: selection.invert changes the
  // document and takes nothing; canvas.state takes nothing and reads.
  const plugins::ActionDefinition& mutating = definition("selection.invert");
  // Checks the premise first: if the manifest declared this action read-only, the expectation
  // below would test the wrong rule.
  ASSERT_FALSE(plugins::action_is_read_only(mutating));
  const PreparedActionForm now = prepare_action_form(mutating, mutating.id, app->session(), {});
  EXPECT_TRUE(now.run_now);
  // The empty arguments passed in come out as an empty object, not as null.
  EXPECT_EQ(now.arguments, json::Value::object());

  const plugins::ActionDefinition& query = definition("canvas.state");
  ASSERT_TRUE(plugins::action_is_read_only(query));
  // Having no parameters is not enough to run at once; a read-only action still opens its form.
  EXPECT_FALSE(prepare_action_form(query, query.id, app->session(), {}).run_now);
}

TEST_F(LaunchTest, AnUnknownIdRunsWithNoArgumentsAndOpensNoForm) {
  // Clearing the status line first makes sure that the text found below comes from this call.
  app->status_text.clear();
  open_action_form(*app, "no.such.action", json::Value{{"x", 1}});
  // The executor's refusal reaches the status line.
  EXPECT_NE(app->status_text.text().find("no.such.action"), std::string::npos) << app->status_text;
  EXPECT_FALSE(app->actions.action_form);
  EXPECT_FALSE(app->actions.command_tool_switch);
}

// Follows one form from opening to closing. While it is open the command tool switch stays on and
// the canvas does not count as idle; closing the window must release both together.
TEST_F(LaunchTest, AFormHoldsTheToolSwitchUntilItsWindowClosesIt) {
  open_action_form(*app, "selection.expand", json::Value::object());
  ASSERT_TRUE(app->actions.action_form);
  EXPECT_EQ(app->actions.action_form->request.action, "selection.expand");
  EXPECT_TRUE(app->actions.action_form->request.schema.contains("properties"));
  EXPECT_TRUE(app->actions.command_tool_switch);
  EXPECT_FALSE(canvas_is_idle(*app));
  // The frame's finish leaves it while the form is open ...
  finish_command_tool_switch(*app);
  EXPECT_TRUE(app->actions.command_tool_switch);
  // The Run Command window shows it prefilled ...
  ASSERT_TRUE(app->actions.dialogs.run_command);
  EXPECT_EQ(app->actions.dialogs.run_command->action, "selection.expand");
  // The window and the form keep separate copies of the arguments, and both have to start out
  // equal.
  EXPECT_EQ(app->actions.dialogs.run_command->arguments, app->actions.action_form->request.arguments);
  // One frame is run with the window open, to show that drawing it does not close it.
  harness.frame();
  ASSERT_TRUE(app->actions.dialogs.run_command);
  // ... and Escape closing the window lets the canvas go.
  harness.ui.tap(ui::Key::Escape);
  // The tap is handled during the next frame, so the state is checked only after that.
  harness.frame();
  EXPECT_FALSE(app->actions.dialogs.run_command);
  EXPECT_FALSE(app->actions.action_form);
  EXPECT_FALSE(app->actions.command_tool_switch);
  EXPECT_TRUE(canvas_is_idle(*app));
}

// With no form to wait for, the switch is already over when the call returns; no frame is run in
// between.
TEST_F(LaunchTest, AnActionRunAtOnceFinishesTheSwitchInTheSameCall) {
  open_action_form(*app, "layer.clear", json::Value::object());
  EXPECT_FALSE(app->actions.action_form);
  EXPECT_FALSE(app->actions.command_tool_switch);
}

}  // namespace
}  // namespace tavelu::desktop

namespace tavelu::desktop {
namespace {

// The same action opens two different forms depending on its arguments. With none given it gets
// the preview form, which is tied to a layer and to the document revision at the time of opening.
TEST_F(LaunchTest, AnAdjustmentWhoseValuesReadOpensItsPreviewFormElseThePlainForm) {
  open_action_form(*app, "layer.hue_saturation", json::Value::object());
  ASSERT_TRUE(app->actions.action_form);
  EXPECT_EQ(app->actions.action_form->form_kind, 2);
  EXPECT_EQ(app->actions.action_form->preview, AdjustmentPreviewKind::hsl);
  // The form has taken the id of the document's first layer record, although the caller named no
  // layer.
  EXPECT_EQ(app->actions.action_form->layer_id, app->session().document.layers.records[0].id);
  EXPECT_EQ(app->actions.action_form->document_revision, app->session().revision);

  // A hue of "red" cannot be read as an adjustment value, so the plain form opens without a
  // preview. The text stays in the arguments as it was given. This call also replaces the form
  // left open above.
  open_action_form(*app, "layer.hue_saturation", json::Value{{"hue", "red"}});
  ASSERT_TRUE(app->actions.action_form);
  EXPECT_EQ(app->actions.action_form->form_kind, 255);
  EXPECT_FALSE(app->actions.action_form->preview);
  EXPECT_EQ(app->actions.action_form->request.arguments["hue"], "red");
}

}  // namespace
}  // namespace tavelu::desktop
