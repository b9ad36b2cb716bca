// Tool recall over a real App: the plain tool.select, the brush and eraser
// memories with the current symmetry and no colours, and the fallbacks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/session/session_event_log.h"
#include "desktop/app/app_fixture.h"
#include "desktop/app/desktop_action.h"
#include "desktop/panels/brush/brush_panel_state.h"
#include "desktop/panels/brush/tool_recall.h"

namespace tavelu::desktop {
namespace {

// The actions the session logged after `since`.
std::vector<application::ActionEvent> actions_after(const App& app, std::uint64_t since) {
  // Takes copies, so the result stays valid while further actions are logged. An event whose
  // sequence equals since is left out: callers read events.latest() just before the step they
  // test, and only what follows counts. Payloads of other kinds are skipped.
  std::vector<application::ActionEvent> actions;
  for (const application::SessionEvent& event : app.session().events.entries())
    if (event.sequence > since)
      if (const auto* action = std::get_if<application::ActionEvent>(&event.payload)) actions.push_back(*action);
  return actions;
}

// Keeps only tool.select, so other actions logged by the same step do not disturb the counts the
// tests expect.
std::vector<application::ActionEvent> tool_selections_after(const App& app, std::uint64_t since) {
  std::vector<application::ActionEvent> selections;
  for (auto& action : actions_after(app, since))
    if (action.action == "tool.select") selections.push_back(action);
  return selections;
}

struct RecallTest : ::testing::Test {
  // The setting is written after the app has started and before the first recall, so it holds for
  // each selection a test makes.
  App& start(bool remember) {
    App& app = harness.start();
    app.settings.ui.remember_brush_eraser = remember;
    return app;
  }
  AppHarness harness{"tool-recall"};
};

TEST_F(RecallTest, WithTheSettingOffEachIdIsSelectedPlainAndTheModeGoesBackToPaint) {
  App& app = start(false);
  // Starts outside paint, so the first pass shows that the recall itself brings the mode back.
  app.requests.set_toolbox_mode(ToolboxMode::gradient);
  for (const char* tool : {"brush", "eraser", "pencil", "brush"}) {
    const std::uint64_t since = app.session().events.latest();
    recall_tool_selection(app, tool);
    const auto sent = tool_selections_after(app, since);
    ASSERT_EQ(sent.size(), 1u) << tool;
    // Compares the whole object: a plain selection carries the tool and no parameters key. The
    // last "brush" comes after "pencil" and must still not turn into it.
    EXPECT_EQ(sent[0].args, (json::Value{{"tool", tool}}));
    EXPECT_EQ(app.session().selected_tool, tool);
    EXPECT_EQ(app.requests.toolbox_mode(), ToolboxMode::paint);
  }
  // With the setting off, neither slot was filled by the four selections.
  EXPECT_FALSE(app.actions.recall[0]);
  EXPECT_FALSE(app.actions.recall[1]);
}

TEST_F(RecallTest, TheBrushRoleBringsBackTheLastPresetToolWithTheCurrentSymmetryAndNoColours) {
  App& app = start(true);
  recall_tool_selection(app, "pencil");
  ASSERT_EQ(app.session().selected_tool, "pencil");
  // These values become the brush memory when the eraser is selected next. Both 17.5 and 0.25 are
  // exact in binary, so they compare equal after passing through float.
  ASSERT_TRUE(run_desktop_action(app, "brush.set", json::Value{{"radius", 17.5}, {"hardness", 0.25}}));
  recall_tool_selection(app, "eraser");
  ASSERT_EQ(app.session().selected_tool, "eraser");
  // Changed while the eraser is active. The radius of 40 belongs to the eraser's memory, while
  // symmetry and colour are expected to carry over to the brush.
  ASSERT_TRUE(run_desktop_action(
      app, "brush.set",
      json::Value{{"symmetry", "both"}, {"symmetry_x", 0.25}, {"color", "#102030"}, {"radius", 40.0}}));

  const std::uint64_t since = app.session().events.latest();
  recall_tool_selection(app, "brush");
  const auto sent = tool_selections_after(app, since);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].args["tool"], "pencil");
  const json::Value& parameters = sent[0].args["parameters"];
  // From the memory: 17.5, not the 40 set on the eraser. The symmetry below comes from the session
  // as it is now, since the pencil was left before it was set.
  EXPECT_EQ(parameters["radius"], 17.5);
  EXPECT_EQ(parameters["hardness"], 0.25);
  EXPECT_EQ(parameters["symmetry"], "both");
  EXPECT_EQ(parameters["symmetry_x"], 0.25);
  EXPECT_FALSE(parameters.contains("color"));
  EXPECT_FALSE(parameters.contains("background_color"));
  EXPECT_EQ(app.session().selected_tool, "pencil");
  // The recall sends no colour, so the one picked on the eraser stays.
  EXPECT_EQ(app.session().parameters.color, "#102030");
  // The panel's mirror already holds the recalled radius, though the test has drawn no frame since
  // the recall.
  EXPECT_EQ(app.brush_mirror.radius, 17.5f);

  // Back on the eraser: its own radius returns.
  recall_tool_selection(app, "eraser");
  EXPECT_EQ(app.session().selected_tool, "eraser");
  EXPECT_EQ(app.session().parameters.radius, 40.0f);
}

// A freshly started app already has the brush role, so there is nothing to select. The toolbox
// mode must still leave fill for paint.
TEST_F(RecallTest, AskingForTheRoleAlreadyActiveSendsNothing) {
  App& app = start(true);
  app.requests.set_toolbox_mode(ToolboxMode::fill);
  const std::uint64_t since = app.session().events.latest();
  recall_tool_selection(app, "brush");
  EXPECT_TRUE(tool_selections_after(app, since).empty());
  EXPECT_EQ(app.requests.toolbox_mode(), ToolboxMode::paint);
}

TEST_F(RecallTest, ARememberedToolNoLongerRegisteredGivesThePlainId) {
  App& app = start(true);
  recall_tool_selection(app, "pencil");
  recall_tool_selection(app, "eraser");
  // Confirms that the brush slot is filled, so the plain id below is due to the missing tool and
  // not to an empty memory.
  ASSERT_TRUE(app.actions.recall[0]);
  // As when the plugin that provided it is disabled.
  app.runtime->registry.tools.erase("pencil");
  const std::uint64_t since = app.session().events.latest();
  recall_tool_selection(app, "brush");
  const auto sent = tool_selections_after(app, since);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].args, (json::Value{{"tool", "brush"}}));
}

TEST_F(RecallTest, AToolChangeDropsTheCanvasGestureThePreviousToolLeftOpen) {
  App& app = start(true);
  harness.frames(2);
  ASSERT_TRUE(run_desktop_action(app, "canvas.new", json::Value{{"width", 200}, {"height", 120}}));
  // At zoom 1 without pan or fit, the offsets clicked below, (20, 30) and (120, 30), lie inside
  // the 200 × 120 canvas.
  ASSERT_TRUE(run_desktop_action(app, "view.set", json::Value{{"zoom", 1.0}, {"pan_x", 0.0}, {"pan_y", 0.0}, {"fit", false}}));
  ASSERT_TRUE(run_desktop_action(app, "toolbox.mode.selection_polygon", json::Value::object()));
  harness.frames(2);
  // Two corners of a polygon lasso: it stays open between clicks.
  const ViewRect image = app.canvas.placement.image;
  for (const float x : {20.0f, 120.0f}) {
    harness.ui.click(ImVec2(image.min.x + x, image.min.y + 30));
    // Lets each click reach the canvas before the next one, so they count as two corners.
    harness.frames(3);
  }
  // Without an open shape here, the check after the recall would pass for nothing.
  ASSERT_TRUE(app.canvas.input.selection_shape);
  // What a click on the toolbox's eraser does.
  recall_tool_selection(app, "eraser");
  // No frame runs between the recall and this check, so the gesture is dropped within the call.
  EXPECT_FALSE(app.canvas.input.selection_shape);
  EXPECT_EQ(app.requests.toolbox_mode(), ToolboxMode::paint);
  EXPECT_EQ(app.session().selected_tool, "eraser");
}

TEST_F(RecallTest, OnlyTheExactIdsUseASlot) {
  App& app = start(true);
  // Leaves the pencil in the brush slot. If "Brush" or "brush " were matched loosely, the action
  // would name the pencil and carry parameters, and the exact comparison below would fail.
  recall_tool_selection(app, "pencil");
  recall_tool_selection(app, "eraser");
  for (const char* tool : {"Brush", "brush ", "picker"}) {
    // Taken anew in each pass, so a selection from the pass before is not counted again.
    const std::uint64_t since = app.session().events.latest();
    recall_tool_selection(app, tool);
    const auto sent = tool_selections_after(app, since);
    ASSERT_EQ(sent.size(), 1u) << tool;
    EXPECT_EQ(sent[0].args, (json::Value{{"tool", tool}})) << tool;
  }
}

}  // namespace
}  // namespace tavelu::desktop
