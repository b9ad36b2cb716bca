// An action window of a launch in whole frames of the App: by the mode of
// its action it holds the brush mirror (read again from the session once
// it closes) or lets the edits through; and a launched tool that its
// library cannot run leaves no command switch pending.

#include <gtest/gtest.h>

#include "desktop/actions/action_launch.h"
#include "desktop/actions/canvas_hold.h"
#include "desktop/actions/frame_state.h"
#include "desktop/app/app_fixture.h"
#include "desktop/app/desktop_action.h"

namespace tavelu::desktop {
namespace {

struct ActionWindowTest : ::testing::Test {
  void SetUp() override {
    app = &harness.start();
    harness.frames(2);
  }
  AppHarness harness{"action-window-mirrors"};
  App* app = nullptr;
};

TEST_F(ActionWindowTest, ALaunchedColourDraftHoldsTheBrushMirrorUntilItCloses) {
  const float radius = app->session().parameters.radius;
  open_action_form(*app, "layer.hue_saturation", json::Value{{"hue", 30}, {"saturation", 0}, {"lightness", 0}});
  ASSERT_TRUE(app->actions.dialogs.color_draft);
  EXPECT_TRUE(canvas_held(*app));
  app->brush_mirror.radius = radius + 20;
  harness.frames(3);
  EXPECT_EQ(app->session().parameters.radius, radius);
  EXPECT_TRUE(app->actions.brush_resync_pending);

  harness.ui.tap(ui::Key::Escape);
  harness.frames(3);
  ASSERT_FALSE(app->actions.dialogs.color_draft);
  // Closed, the mirror holds the session's values again.
  EXPECT_FALSE(app->actions.brush_resync_pending);
  EXPECT_EQ(app->brush_mirror.radius, radius);
  EXPECT_EQ(app->session().parameters.radius, radius);
}

// selection.expand declares no pixel access: it edits geometry.
TEST_F(ActionWindowTest, AFormOfAGeometryActionLetsTheBrushEditsThrough) {
  open_action_form(*app, "selection.expand", json::Value::object());
  ASSERT_TRUE(app->actions.dialogs.run_command);
  EXPECT_FALSE(canvas_held(*app));
  app->brush_mirror.radius = 31;
  harness.frames(2);
  EXPECT_EQ(app->session().parameters.radius, 31.0f);
  EXPECT_FALSE(app->actions.brush_resync_pending);
}

TEST_F(ActionWindowTest, TheToolStateByteAndALaunchOfAToolItsLibraryCannotRun) {
  const application::PaintingSession& session = app->session();
  EXPECT_EQ(registered_tool_state(session, "brush"), 0);
  EXPECT_EQ(registered_tool_state(session, "layer.clear"), 3);
  EXPECT_EQ(registered_tool_state(session, "Brush"), 3);
  // The library that ran the tool went away.
  app->runtime->registry.native_tools.erase("pencil");
  EXPECT_EQ(registered_tool_state(session, "pencil"), 2);

  // While the settings window locks the canvas, a launch leaves the switch
  // pending; a launch of the unusable tool finishes it at once.
  open_settings_window(*app, 0);
  open_action_form(*app, "brush", json::Value::object());
  EXPECT_TRUE(app->actions.command_tool_switch);
  open_action_form(*app, "pencil", json::Value::object());
  EXPECT_FALSE(app->actions.command_tool_switch);
}

}  // namespace
}  // namespace tavelu::desktop
