// The canvas in whole frames: Escape over a running selection drag (the
// canvas shows the drag as cancellable, the shortcut marks it instead of
// queuing Cancel, the drag ends without selecting) and the pointer shape
// the window is asked for.

#include <gtest/gtest.h>

#include <algorithm>
#include <variant>

#include "../app/app_fixture.h"
#include "application/session/executor.h"
#include "application/session/painting_session.h"
#include "desktop/canvas/canvas_input.h"
#include "desktop/docking/tree_edits.h"
#include "engine/view/view.h"
#include "desktop/requests/desktop_command_value.h"

namespace tavelu::desktop {
namespace {

// The queue is a variant that can hold other entries than desktop commands. For those get_if gives
// null, and they are passed over.
bool cancel_queued(const App& app) {
  return std::any_of(app.commands.queued.begin(), app.commands.queued.end(), [](const QueuedCommand& queued) {
    const auto* command = std::get_if<configuration::DesktopCommand>(&queued);
    return command != nullptr && variant_of(*command) == CommandVariant::cancel;
  });
}

// Press, move and Escape each get their own frame, because the canvas has to publish the drag as
// cancellable before the shortcut looks at it.
TEST(CanvasCancelFrames, EscapeEndsASelectionDragWithoutSelecting) {
  AppHarness harness("canvas-cancel-escape");
  App& app = harness.start();
  harness.frame();
  app.requests.painting_mode = static_cast<std::uint8_t>(PaintingMode::selection_rectangle);
  harness.frame();
  const ViewRect image = app.canvas.placement.image;
  ASSERT_FALSE(image.empty());
  // Ten pixels inside the image's corner, so that the press lands on the picture and not on the
  // area around it.
  const ImVec2 from(image.min.x + 10.0f, image.min.y + 10.0f);
  harness.ui.move_pointer(from);
  harness.frame();
  harness.ui.press();
  harness.frame();
  harness.ui.move_pointer(ImVec2(from.x + 60.0f, from.y + 40.0f));
  harness.frame();
  ASSERT_TRUE(app.canvas.input.selection_shape.has_value()) << app.status_text;
  // This state is what lets Escape go to the drag instead of becoming a Cancel command.
  EXPECT_EQ(app.canvas.cancel.first, CanvasCancelStates::present);

  harness.ui.key(ui::Key::Escape);
  harness.frame();
  // Checked after a single frame, when a queued Cancel would be easiest to catch.
  EXPECT_FALSE(cancel_queued(app));
  harness.frames(2);
  EXPECT_FALSE(app.canvas.input.selection_shape.has_value());
  EXPECT_EQ(app.canvas.cancel, CanvasCancelStates{});
  // The mouse button is still down at this point. Letting it go after the cancel must neither
  // revive the shape nor commit it, which is why the selection is checked only after the release.
  harness.ui.key(ui::Key::Escape, false);
  harness.ui.release();
  harness.frames(2);
  EXPECT_FALSE(app.canvas.input.selection_shape.has_value());
  EXPECT_EQ(app.session().document.selection.current, nullptr);
}

TEST(CanvasCancelFrames, WithoutACanvasTabEscapeIsCancelAgain) {
  AppHarness harness("canvas-cancel-no-tab");
  App& app = harness.start();
  harness.frame();
  // Both states are set by hand, as if a drag had been running when the tab went away. With no
  // canvas left to finish it, the frame itself must clear them, or Escape would go on being held
  // back for a drag that cannot end.
  app.canvas.cancel.first = CanvasCancelStates::present;
  app.canvas.input.brush_adjust.phase = BrushAdjustPhase::live;
  const auto canvas = find_tab(app.dock.layout, PanelTab{PanelKind::canvas, 0});
  ASSERT_TRUE(canvas.has_value());
  remove_tab(app.dock.layout, *canvas);
  harness.frame();
  EXPECT_EQ(app.canvas.cancel, CanvasCancelStates{});
  EXPECT_EQ(app.canvas.input.brush_adjust.phase, BrushAdjustPhase::none);
  // No canvas lies anywhere.
  EXPECT_TRUE(app.canvas.placement.canvas.empty());
  EXPECT_TRUE(app.canvas.placement.image.empty());
}

TEST(CanvasCursorFrames, TheWindowShowsTheToolsPointerOverTheCanvas) {
  AppHarness harness("canvas-cursor");
  App& app = harness.start();
  harness.frame();
  const ViewPoint inside = app.canvas.placement.image.centre();
  // The pointer is placed once and stays at the image's centre, so between the cases only the tool
  // and the mode change.
  harness.ui.move_pointer(ImVec2(inside.x, inside.y));
  struct Case {
    const char* name;
    engine::ToolKind tool;
    PaintingMode mode;
    windowing::CursorShape expected;
  };
  // The brush comes last and expects a hidden pointer, so the crosshair of the case before it must
  // be actively replaced.
  const Case cases[] = {
      {"hand", engine::ToolKind::hand, PaintingMode::brush, windowing::CursorShape::grab},
      {"zoom", engine::ToolKind::zoom, PaintingMode::brush, windowing::CursorShape::zoom_in},
      {"move", engine::ToolKind::brush, PaintingMode::move, windowing::CursorShape::move},
      {"rectangle selection", engine::ToolKind::brush, PaintingMode::selection_rectangle,
       windowing::CursorShape::crosshair},
      {"brush", engine::ToolKind::brush, PaintingMode::brush, windowing::CursorShape::hidden},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app.session().tool_kind = c.tool;
    app.requests.painting_mode = static_cast<std::uint8_t>(c.mode);
    harness.frames(2);
    EXPECT_EQ(harness.main_window().cursor(), c.expected);
  }
}

}  // namespace
}  // namespace tavelu::desktop

namespace tavelu::desktop {
namespace {

// Runs an action on the session directly, past the desktop's command queue. A failed ASSERT leaves
// only this helper, not the calling test, which goes on after the failure is recorded.
void act(App& app, std::string action, json::Value args = json::Value::object()) {
  auto done = application::execute_action(app.session(), Action{std::move(action), std::move(args), std::nullopt}, true);
  ASSERT_TRUE(done.ok()) << action_error_text(done.error());
}

// The columns of row `y` of the "selection-preview" texture that are not
// transparent.
std::vector<std::uint32_t> marked_columns(AppHarness& harness, std::uint32_t y) {
  std::vector<std::uint32_t> columns;
  const auto texture = harness.windows.fake_textures().find("selection-preview");
  const std::vector<std::uint8_t>* pixels = harness.windows.fake_textures().pixels("selection-preview");
  // A missing texture gives an empty list, which fails the comparison with the expected columns
  // instead of reading through a null pointer.
  if (!texture || pixels == nullptr) return columns;
  // Pixels take four bytes with alpha last. In a texture 64 wide, column 10 of row 20 has its
  // alpha at (20 * 64 + 10) * 4 + 3 = 5163. The row must lie inside the texture, as it is not
  // checked.
  for (std::uint32_t x = 0; x < texture->width; ++x)
    if ((*pixels)[(static_cast<std::size_t>(y) * texture->width + x) * 4 + 3] != 0) columns.push_back(x);
  return columns;
}

TEST(CanvasSelectionOverlayFrames, UnderAFreeTransformPreviewTheOutlineIsTheTransformedSelection) {
  AppHarness harness("canvas-transform-selection");
  App& app = harness.start();
  harness.frame();
  act(app, "canvas.new", json::Value{{"width", 64}, {"height", 48}});
  act(app, "selection.shape",
      json::Value{{"kind", "rectangle"}, {"mode", "replace"}, {"x", 10}, {"y", 10}, {"width", 20}, {"height", 20}});
  harness.frames(2);
  // Nearest and premultiplied: texels drawn as the texels they are.
  const auto texture = harness.windows.fake_textures().find("selection-preview");
  ASSERT_TRUE(texture.has_value());
  EXPECT_EQ(texture->options, (ui::TextureOptions{ui::TextureSampling::nearest, ui::TextureAlpha::premultiplied}));
  // The rectangle covers columns 10 to 29, since 10 + 20 is the first column outside. Row 20
  // crosses its middle, so only the two edge columns are marked and the inside stays transparent.
  EXPECT_EQ(marked_columns(harness, 20), (std::vector<std::uint32_t>{10, 29}));

  // Free Transform moves the selected pixels 15 to the right; once its
  // preview is on show, the outline is there.
  act(app, "canvas.transform.configure", json::Value{{"parameters", {{"translate_x", 15}}}});
  harness.frames(2);
  ASSERT_TRUE(app.actions.dialogs.free_transform.has_value()) << app.status_text;
  // The preview is not expected at once: the clock is moved on by 200 ms and three frames are run
  // before its texture is looked for.
  harness.clock().advance(ui::Milliseconds(200));
  harness.frames(3);
  ASSERT_TRUE(app.actions.dialogs.free_transform->preview_texture) << app.actions.dialogs.free_transform->panel_message;
  // Both edges move by the translation, 10 + 15 = 25 and 29 + 15 = 44, so the width is kept.
  EXPECT_EQ(marked_columns(harness, 20), (std::vector<std::uint32_t>{25, 44}));
  // The document's selection has not moved.
  harness.ui.key(ui::Key::Escape);
  harness.frames(2);
  EXPECT_FALSE(app.actions.dialogs.free_transform.has_value());
  // Closing the preview brings back the old columns without a new selection action, so the shifted
  // outline was only drawn and not stored.
  EXPECT_EQ(marked_columns(harness, 20), (std::vector<std::uint32_t>{10, 29}));
}

}  // namespace
}  // namespace tavelu::desktop
