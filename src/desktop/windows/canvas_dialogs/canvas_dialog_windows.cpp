#include "desktop/windows/canvas_dialogs/canvas_dialog_windows.h"

#include <imgui.h>

#include <array>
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

enum DialogIndex : std::size_t { new_canvas_index, geometry_index, export_index };

// The open dialog an Escape press of this frame belongs to.
std::optional<std::size_t> escape_receiver(const App& app) {
  if (app.frame.input == nullptr || !app.frame.input->key_pressed(ui::Key::Escape)) return std::nullopt;
  const OpenDialogs& dialogs = app.actions.dialogs;
  const bool open[] = {dialogs.new_canvas.has_value(), dialogs.canvas_geometry.has_value(),
                       dialogs.export_png.has_value()};
  const char* window_ids[] = {"###new-canvas",
                              dialogs.canvas_geometry ? geometry_window_id(*dialogs.canvas_geometry) : "",
                              "###export-png"};
  std::array<std::optional<int>, 3> order{};
  std::array<std::size_t, 3> which{};
  std::size_t count = 0;
  for (std::size_t i = 0; i < std::size(window_ids); ++i) {
    if (!open[i]) continue;
    order[count] = window_display_index(window_ids[i]);
    which[count++] = i;
  }
  const auto top = topmost_window(std::span<const std::optional<int>>(order.data(), count));
  if (!top) return std::nullopt;
  return which[*top];
}

void run_geometry_dialog(App& app, bool escape) {
  std::optional<CanvasGeometryDialogState> slot = std::move(app.actions.dialogs.canvas_geometry);
  app.actions.dialogs.canvas_geometry.reset();
  if (!slot) return;
  bool keep = false;
  if (slot->trim)
    run_trim_dialog(app, *slot, escape, keep);
  else if (slot->image_size)
    run_image_size_dialog(app, *slot, escape, keep);
  else
    run_canvas_size_dialog(app, *slot, escape, keep);
  if (keep && !app.actions.dialogs.canvas_geometry) app.actions.dialogs.canvas_geometry = std::move(slot);
}

}  // namespace

void run_canvas_dialog_windows(App& app) {
  if (ImGui::GetCurrentContext() == nullptr) return;
  const std::optional<std::size_t> escape = escape_receiver(app);
  run_new_canvas_dialog(app, escape == new_canvas_index);
  run_geometry_dialog(app, escape == geometry_index);
  run_export_dialog(app, escape == export_index);
}

}  // namespace tavelu::desktop
