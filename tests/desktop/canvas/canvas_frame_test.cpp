// The canvas in whole frames: Escape over a running selection drag (the
// canvas shows the drag as cancellable, the shortcut marks it instead of
// queuing Cancel, the drag ends without selecting) and the pointer shape
// the window is asked for.

#include <gtest/gtest.h>

#include <algorithm>
#include <variant>

#include "../app/app_fixture.h"
#include "application/session/painting_session.h"
#include "desktop/canvas/canvas_input.h"
#include "desktop/docking/tree_edits.h"
#include "engine/view/view.h"
#include "desktop/requests/desktop_command_value.h"

namespace tavelu::desktop {
namespace {

bool cancel_queued(const App& app) {
  return std::any_of(app.commands.queued.begin(), app.commands.queued.end(), [](const QueuedCommand& queued) {
    const auto* command = std::get_if<configuration::DesktopCommand>(&queued);
    return command != nullptr && variant_of(*command) == CommandVariant::cancel;
  });
}

TEST(CanvasCancelFrames, EscapeEndsASelectionDragWithoutSelecting) {
  AppHarness harness("canvas-cancel-escape");
  App& app = harness.start();
  harness.frame();
  app.requests.painting_mode = static_cast<std::uint8_t>(PaintingMode::selection_rectangle);
  harness.frame();
  const ViewRect image = app.canvas.placement.image;
  ASSERT_FALSE(image.empty());
  const ImVec2 from(image.min.x + 10.0f, image.min.y + 10.0f);
  harness.ui.move_pointer(from);
  harness.frame();
  harness.ui.press();
  harness.frame();
  harness.ui.move_pointer(ImVec2(from.x + 60.0f, from.y + 40.0f));
  harness.frame();
  ASSERT_TRUE(app.canvas.input.selection_shape.has_value()) << app.status_text;
  EXPECT_EQ(app.canvas.cancel.first, CanvasCancelStates::present);

  harness.ui.key(ui::Key::Escape);
  harness.frame();
  EXPECT_FALSE(cancel_queued(app));
  harness.frames(2);
  EXPECT_FALSE(app.canvas.input.selection_shape.has_value());
  EXPECT_EQ(app.canvas.cancel, CanvasCancelStates{});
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
  harness.ui.move_pointer(ImVec2(inside.x, inside.y));
  struct Case {
    const char* name;
    engine::ToolKind tool;
    PaintingMode mode;
    windowing::CursorShape expected;
  };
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
