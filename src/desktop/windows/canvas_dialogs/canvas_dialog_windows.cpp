/*
 * Runs the canvas dialogs' windows for one frame, giving each step a flag that is true when the
 * Escape press is meant for it. The geometry record is taken out of the app while its dialog works
 * on it, and goes back when the dialog stays open.
 */
#include "desktop/windows/canvas_dialogs/canvas_dialog_windows.h"

#include <imgui.h>

#include <optional>
#include <utility>

#include "desktop/app/app.h"
#include "desktop/windows/canvas_dialogs/canvas_size_dialog.h"
#include "desktop/windows/canvas_dialogs/dialog_window.h"
#include "desktop/windows/canvas_dialogs/export_dialog.h"
#include "desktop/windows/canvas_dialogs/image_size_dialog.h"
#include "desktop/windows/canvas_dialogs/new_canvas_dialog.h"
#include "desktop/windows/canvas_dialogs/trim_dialog.h"

namespace tavelu::desktop {

namespace {

void run_geometry_dialog(App& app, bool escape) {
  std::optional<CanvasGeometryDialogState> slot = std::move(app.actions.dialogs.canvas_geometry);
  // Moving from an optional leaves it engaged, so the reset is what makes the slot read as empty.
  app.actions.dialogs.canvas_geometry.reset();
  if (!slot) return;
  bool keep = false;
  if (slot->trim)
    run_trim_dialog(app, *slot, escape, keep);
  else if (slot->image_size)
    run_image_size_dialog(app, *slot, escape, keep);
  else
    run_canvas_size_dialog(app, *slot, escape, keep);
  // A record put into the slot while this dialog ran wins, and the older one is dropped.
  if (keep && !app.actions.dialogs.canvas_geometry) app.actions.dialogs.canvas_geometry = std::move(slot);
}

}  // namespace

void run_canvas_dialog_windows(App& app, std::optional<EscapeWindow> escape) {
  if (ImGui::GetCurrentContext() == nullptr) return;
  run_new_canvas_dialog(app, escape == EscapeWindow::new_canvas);
  run_geometry_dialog(app, escape == EscapeWindow::geometry);
  run_export_dialog(app, escape == EscapeWindow::export_png);
}

}  // namespace tavelu::desktop
