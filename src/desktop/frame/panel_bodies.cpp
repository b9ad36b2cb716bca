/*
 * Draws the body of a dock tab by its panel kind. The canvas has its own path, which turns the
 * free area of the tab into a view rectangle and passes on the frame's lock, input and pen
 * samples; the remaining kinds go to their panel functions.
 */
#include "desktop/frame/panel_bodies.h"

#include <imgui.h>

#include "desktop/app/app.h"
#include "desktop/canvas/canvas_tab.h"
#include "desktop/panels/nodes/compositing_panel.h"
#include "desktop/panels/panel_tab_body.h"
#include "desktop/panels/tools/tool_options_panel.h"
#include "desktop/panels/tools/toolbox_grid.h"
#include "desktop/panels/workflow/workflow_tab.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

namespace {

// The canvas fills the tab's body and takes the pen samples the frame
// drained, once.
void show_canvas_body(App& app, windowing::NativeWindow& window) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const ImVec2 size = ImGui::GetContentRegionAvail();
  // A collapsed body has no area to map the view onto; this return leaves the pen samples
  // untouched.
  if (size.x <= 0 || size.y <= 0) return;
  run_view_commands(app, app.frame.pixels_per_point);
  const CanvasLock lock = app.frame.lock;
  std::vector<PenSample>& pen = app.window_bridge.pen_samples;
  // A lock with passthrough gives false and then true here: the canvas is locked, yet the first
  // flag does not hold it back.
  show_canvas_tab(app, ViewRect{{at.x, at.y}, {at.x + size.x, at.y + size.y}},
                  CanvasFrame{pen, lock.locked && !lock.passthrough, lock.locked, app.frame.keep_canvas_gestures,
                              app.frame.input, app.frame.pixels_per_point, &window});
  // The reference reaches the shared list, so the next canvas body drawn cannot take the same
  // samples again.
  pen.clear();
}

}  // namespace

void draw_panel_body(App& app, const PanelBody& body, windowing::NativeWindow& window) {
  // Without a default, compiler switch warnings can point out a new kind that has no case.
  switch (body.tab.kind) {
    case PanelKind::canvas: show_canvas_body(app, window); break;
    case PanelKind::tools: show_tools_tab(app); break;
    case PanelKind::tool_options: show_tool_options_tab(app); break;
    case PanelKind::nodes:
      nodes::show_compositing_panel(app, &app.environment.main_window.repaints());
      break;
    case PanelKind::workflow:
      show_workflow_panel(app);
      break;
    case PanelKind::color:
    case PanelKind::brush:
    case PanelKind::navigator:
    case PanelKind::layers:
    case PanelKind::plugin:
      show_panel_tab_body(body.tab, app);
      break;
  }
}

}  // namespace tavelu::desktop
