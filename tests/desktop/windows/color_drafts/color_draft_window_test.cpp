// The colour draft window in a desktop App over a fake clock: a launched
// adjustment opens it instead of the plain form, its preview reaches the
// canvas after 150 ms, Apply runs the action with the pinned revision, and
// Escape closes it and lets the canvas go; its width follows the control
// height and the usable width.

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "application/session/painting_session.h"
#include "desktop/actions/action_launch.h"
#include "desktop/app/app_fixture.h"
#include "desktop/app/desktop_action.h"
#include "desktop/requests/desktop_requests.h"
#include "application/session/executor.h"
#include "desktop/windows/color_drafts/color_draft_window.h"

namespace tavelu::desktop {
namespace {

// Each test gets a freshly started App, opens a draft through an action form, a request or the
// palette, and then steps frames, the fake clock, keys and the pointer by hand. What it checks is
// shared App state: the optional draft, the action form beside it, the texture registry, the
// status line and the session revision. The preview and width tests depend on order, since a moved
// clock or pointer is seen by the window only in the next frame.
constexpr const char* hsl_texture = "hsl-color-draft-window";

// The harness owns the App and app only points into it, so the pointer is good for one test.
// draft() hands out the optional itself rather than a copy, which lets a test edit parameters in
// place and see at once when the window has emptied it.
struct ColorDraftWindowTest : ::testing::Test {
  void SetUp() override {
    app = &harness.start();
    harness.frames(2);
  }
  std::optional<ColorDraft>& draft() { return app->actions.dialogs.color_draft; }
  bool texture_loaded() { return app->environment.windows.textures().find(hsl_texture).has_value(); }
  AppHarness harness{"color-draft-window"};
  App* app = nullptr;
};

TEST_F(ColorDraftWindowTest, ALaunchedAdjustmentPreviewsAfterQuietValuesAndIdentityReleasesIt) {
  open_action_form(*app, "layer.hue_saturation", json::Value{{"hue", 40}, {"saturation", 0}, {"lightness", 0}});
  ASSERT_TRUE(draft());
  EXPECT_FALSE(app->actions.dialogs.run_command);
  ASSERT_TRUE(app->actions.action_form);
  EXPECT_EQ(draft()->layer_id, app->session().document.layers.records[0].id);
  EXPECT_DOUBLE_EQ(draft()->parameters.hsl.hue, 40);

  // This frame shows the window its values before time moves. 100 ms is still short of the quiet
  // time, and 50 more makes exactly 150, which already counts as enough.
  harness.frame();
  harness.clock().advance(ui::Milliseconds(100));
  harness.frame();
  EXPECT_FALSE(texture_loaded());
  harness.clock().advance(ui::Milliseconds(50));
  harness.frame();
  ASSERT_TRUE(texture_loaded());
  ASSERT_TRUE(draft()->texture);
  EXPECT_EQ(color_draft_canvas_texture(*app), draft()->texture->id);

  // With saturation and lightness already 0, hue 0 makes the adjustment change nothing. After the
  // same quiet time the old texture must be gone and the canvas free, without an error being
  // reported.
  draft()->parameters.hsl.hue = 0;
  harness.frame();
  harness.clock().advance(ui::Milliseconds(150));
  harness.frame();
  EXPECT_FALSE(texture_loaded());
  EXPECT_FALSE(color_draft_canvas_texture(*app));
  EXPECT_TRUE(draft()->error.empty());
}

TEST_F(ColorDraftWindowTest, ApplyRunsTheActionAndCloses) {
  // Taken before the draft opens, so the comparison at the end covers the whole path. It asks only
  // for a greater revision, not for one exact step.
  const std::uint64_t revision = app->session().revision;
  open_action_form(*app, "layer.brightness_contrast", json::Value{{"brightness", 20}, {"contrast", 0}});
  ASSERT_TRUE(draft());
  harness.frame();
  apply_color_draft(*app);
  EXPECT_FALSE(draft());
  EXPECT_FALSE(app->actions.action_form);
  EXPECT_FALSE(app->actions.command_tool_switch);
  EXPECT_GT(app->session().revision, revision);
}

TEST_F(ColorDraftWindowTest, AChangedDocumentIsStaleAndTheExecutorRefusesItsApply) {
  open_action_form(*app, "layer.grayscale", json::Value{{"amount", 100}});
  ASSERT_TRUE(draft());
  // Adding a layer moves the document on while the draft keeps the revision it was opened with.
  ASSERT_TRUE(run_desktop_action(*app, "layer.add", json::Value::object()));
  harness.frame();
  EXPECT_TRUE(color_draft_stale(*draft(), color_draft_source(*app)));
  // No preview for a stale draft, however long it waits.
  harness.clock().advance(ui::Milliseconds(1000));
  harness.frame();
  EXPECT_FALSE(app->environment.windows.textures().find("grayscale-color-draft-window"));
  // Read after the layer was added, so a refused apply must leave exactly this number behind.
  const std::uint64_t revision = app->session().revision;
  apply_color_draft(*app);
  // A refusal keeps the draft open to carry its message; a successful apply would have emptied it,
  // and reading the error would then be invalid.
  ASSERT_TRUE(draft());
  // Searching backwards from position 0 can match only at the very start, so this tests for a
  // prefix and leaves the rest of the message free.
  EXPECT_EQ(draft()->error.rfind("revision_conflict: ", 0), 0u) << draft()->error;
  EXPECT_EQ(app->session().revision, revision);
}

TEST_F(ColorDraftWindowTest, EscapeClosesWithoutApplyingAndLetsTheCanvasGo) {
  const std::uint64_t revision = app->session().revision;
  open_action_form(*app, "layer.threshold", json::Value{{"level", 128}});
  ASSERT_TRUE(draft());
  harness.clock().advance(ui::Milliseconds(150));
  harness.frames(2);
  // The preview has to exist first; otherwise its absence after Escape would prove nothing about
  // release.
  EXPECT_TRUE(app->environment.windows.textures().find("threshold-color-draft-window"));
  harness.ui.tap(ui::Key::Escape);
  harness.frame();
  EXPECT_FALSE(draft());
  EXPECT_FALSE(app->actions.action_form);
  EXPECT_FALSE(app->actions.command_tool_switch);
  EXPECT_FALSE(app->environment.windows.textures().find("threshold-color-draft-window"));
  // Closing is not an edit, so the revision stays where it was before the draft opened.
  EXPECT_EQ(app->session().revision, revision);
  EXPECT_TRUE(canvas_is_idle(*app));
}

TEST_F(ColorDraftWindowTest, AColourDialogRequestOpensTheDraftWhenItMatchesTheDocument) {
  const application::PaintingSession& session = app->session();
  json::Value request{{"id", "posterize.open"},
                      {"document_identity", session.document.identity},
                      {"revision", session.revision},
                      {"layer_id", session.document.layers.records[session.document.layers.active].id},
                      {"value", {{"levels", 6}}}};
  json::Value old = request;
  // One revision ahead is enough to refuse the request, although identity and layer still match.
  // The unchanged request sent next opens the draft, so the revision alone makes the difference.
  old["revision"] = session.revision + 1;
  handle_desktop_request(*app, old);
  EXPECT_FALSE(draft());
  EXPECT_EQ(app->status_text, "Document changed; reopen Posterize.");
  handle_desktop_request(*app, request);
  ASSERT_TRUE(draft());
  EXPECT_TRUE(draft()->parameters.posterize);
  EXPECT_EQ(draft()->parameters.quantization, 6u);
  // A draft opened by request also fills this second slot, and Escape has to empty both.
  EXPECT_TRUE(app->actions.dialogs.draft);
  harness.ui.tap(ui::Key::Escape);
  harness.frame();
  EXPECT_FALSE(draft());
  EXPECT_FALSE(app->actions.dialogs.draft);
}

TEST_F(ColorDraftWindowTest, TheWindowOpensThirteenControlHeightsWideAndResizesWithinTheUsableWidth) {
  open_action_form(*app, "layer.hue_saturation", json::Value{{"hue", 40}, {"saturation", 0}, {"lightness", 0}});
  ASSERT_TRUE(draft());
  harness.frames(3);
  // FindWindowByName searches ImGui's current context, which is global, so the harness's own
  // context must be made current first.
  ImGui::SetCurrentContext(harness.ui.context());
  // ImGui hashes only the part from ### on, so the window is found whatever title stands before
  // it. The lookup is repeated on each call and gives null until the window has been drawn.
  const auto window = [] { return ImGui::FindWindowByName("###hsl-color-draft-window"); };
  ASSERT_NE(window(), nullptr);
  // Default settings on 1360 points: control height 26, panel padding 8,
  // window padding 6, a 1-point frame.
  EXPECT_EQ(window()->Size.x, 13 * 26);
  EXPECT_EQ(window()->WindowPadding.x, 8);
  EXPECT_EQ(window()->WindowPadding.y, 8);
  // Its corner dragged far left, then far right.
  const auto drag_corner = [&](float by) {
    // Three points inside the corner, so that the press lands on the resize grip. The frame
    // between move and press lets ImGui notice what is hovered.
    const ImVec2 corner(window()->Pos.x + window()->Size.x - 3, window()->Pos.y + window()->Size.y - 3);
    harness.ui.move_pointer(corner);
    harness.frame();
    harness.ui.press();
    harness.frame();
    // Four moves of a quarter each, a frame apart: for -2000 the pointer goes 500 points left per
    // frame.
    for (float step = 1; step <= 4; ++step) {
      harness.ui.move_pointer(ImVec2(corner.x + by * step / 4, corner.y));
      harness.frame();
    }
    harness.ui.release();
    harness.frames(2);
  };
  drag_corner(-2000);
  // The drag asks for far less than this, so the width stops at its floor of seven control
  // heights, 182 points.
  EXPECT_EQ(window()->Size.x, 7 * 26);
  drag_corner(2000);
  EXPECT_EQ(window()->Size.x, 1360 - 2 * 6 - 2 * (1 + 8));
}

TEST_F(ColorDraftWindowTest, ResizedToItsFullWidthItStaysInsideTheWorkAreaAndItsCloseBoxAnswers) {
  open_action_form(*app, "layer.hue_saturation", json::Value{{"hue", 40}, {"saturation", 0}, {"lightness", 0}});
  ASSERT_TRUE(draft());
  harness.frames(3);
  ImGui::SetCurrentContext(harness.ui.context());
  const auto window = [] { return ImGui::FindWindowByName("###hsl-color-draft-window"); };
  ASSERT_NE(window(), nullptr);
  const ImVec2 corner(window()->Pos.x + window()->Size.x - 3, window()->Pos.y + window()->Size.y - 3);
  harness.ui.move_pointer(corner);
  harness.frame();
  harness.ui.press();
  harness.frame();
  for (float step = 1; step <= 4; ++step) {
    // The pointer ends 2000 points to the right, well past the screen, so the limit decides the
    // width and not the drag.
    harness.ui.move_pointer(ImVec2(corner.x + 500 * step, corner.y));
    harness.frame();
  }
  harness.ui.release();
  harness.frames(3);
  // The widest it may be: 1360 points less the outer padding (6) and the
  // frame (1) and margin (8) on either side.
  ASSERT_EQ(window()->Size.x, 1330);
  EXPECT_GE(window()->Pos.x, 0);
  EXPECT_LE(window()->Pos.x + window()->Size.x, 1360);
  // The close box at the title bar's right end.
  const ImGuiStyle& style = harness.ui.context()->Style;
  const float font = harness.ui.context()->FontSize;
  // The box is one font size square and sits one frame padding in from the right and top edges, so
  // half a font size further in is its centre.
  harness.ui.click(ImVec2(window()->Pos.x + window()->Size.x - style.FramePadding.x - font / 2,
                          window()->Pos.y + style.FramePadding.y + font / 2));
  harness.frames(3);
  EXPECT_FALSE(draft());
}

// A colour dialog request a client sent for no document in particular
// leaves its word on the status line; opening Hue/Saturation from the
// command palette afterwards takes it away.
TEST_F(ColorDraftWindowTest, OpeningFromThePaletteClearsTheWordToReopen) {
  ASSERT_TRUE(application::execute_action(app->session(),
                                          Action{"ui.dispatch", json::Value{{"id", "hsl.open"}}, std::nullopt}, true)
                  .ok());
  harness.frames(2);
  // These two checks fix the starting point: without the message in place, the last line would
  // pass even if opening cleared nothing.
  ASSERT_FALSE(draft());
  ASSERT_EQ(app->status_text, "Document changed; reopen Hue/Saturation.");
  // The palette's shortcut, then the key let go with its modifiers.
  harness.ui.key(ui::Key::P, true, ui::Modifiers{.ctrl = true, .shift = true});
  harness.ui.key(ui::Key::P, false, ui::Modifiers{}, false, 1);
  harness.frames(3);
  ASSERT_TRUE(app->actions.dialogs.palette);
  harness.ui.type("hue/saturation");
  harness.frames(3);
  harness.ui.tap(ui::Key::Enter);
  harness.frames(4);
  ASSERT_TRUE(draft());
  EXPECT_EQ(draft()->parameters.kind, AdjustmentPreviewKind::hsl);
  EXPECT_NE(app->status_text, "Document changed; reopen Hue/Saturation.");
}

TEST_F(ColorDraftWindowTest, OneActionWindowAtATime) {
  open_action_form(*app, "layer.posterize", json::Value{{"levels", 4}});
  ASSERT_TRUE(draft());
  // The hue is text, which the draft cannot take as a number, so the plain form opens instead and
  // the posterize draft gives way. Launching posterize again swaps them back.
  open_action_form(*app, "layer.hue_saturation", json::Value{{"hue", "red"}});
  EXPECT_FALSE(draft());
  EXPECT_TRUE(app->actions.dialogs.run_command);
  open_action_form(*app, "layer.posterize", json::Value{{"levels", 4}});
  EXPECT_TRUE(draft());
  EXPECT_FALSE(app->actions.dialogs.run_command);
}

}  // namespace
}  // namespace tavelu::desktop
