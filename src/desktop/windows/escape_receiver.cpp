/*
 * Picks one window to receive this frame's Escape press and closes nothing itself. It gathers the
 * open windows that take Escape, looks up the display index of each by its ImGui id, and lets
 * topmost_window choose among them.
 */
#include "desktop/windows/escape_receiver.h"

#include <array>
#include <string>

#include "desktop/app/app.h"
#include "desktop/windows/canvas_dialogs/canvas_size_dialog.h"
#include "desktop/windows/canvas_dialogs/dialog_window.h"

namespace tavelu::desktop {

namespace {

// ImGui derives the id from "###" onward, so a visible title in front of it does not matter.
std::string color_draft_escape_id(const OpenDialogs& dialogs) {
  if (!dialogs.color_draft) return {};
  return "###" + std::string(draft_window_id(dialogs.color_draft->parameters));
}

}  // namespace

std::optional<EscapeWindow> escape_window(const App& app) {
  if (app.frame.input == nullptr || !app.frame.input->key_pressed(ui::Key::Escape)) return std::nullopt;
  const OpenDialogs& dialogs = app.actions.dialogs;
  struct Candidate {
    EscapeWindow window;
    bool open;
    std::string id;
  };
  // Each id has to match the one its window is drawn with, or the display index lookup cannot find
  // it.
  const Candidate candidates[] = {
      {EscapeWindow::settings, app.settings_window.open, "###settings"},
      {EscapeWindow::run_command, dialogs.run_command.has_value(), "###run-command"},
      {EscapeWindow::color_draft, dialogs.color_draft.has_value(), color_draft_escape_id(dialogs)},
      {EscapeWindow::palette, dialogs.palette.has_value(), "###command-palette"},
      {EscapeWindow::new_canvas, dialogs.new_canvas.has_value(), "###new-canvas"},
      {EscapeWindow::geometry, dialogs.canvas_geometry.has_value(),
       dialogs.canvas_geometry ? geometry_window_id(*dialogs.canvas_geometry) : ""},
      {EscapeWindow::export_png, dialogs.export_png.has_value(), "###export-png"},
  };
  std::array<std::optional<int>, std::size(candidates)> order{};
  std::array<EscapeWindow, std::size(candidates)> which{};
  std::size_t count = 0;
  for (const Candidate& candidate : candidates) {
    if (!candidate.open) continue;
    order[count] = window_display_index(candidate.id.c_str());
    which[count++] = candidate.window;
  }
  // `order` and `which` are filled side by side, so the index found in one is valid in the other.
  // With only settings and the palette open, count is 2 and index 1 means the palette.
  const auto top = topmost_window(std::span<const std::optional<int>>(order.data(), count));
  if (!top) return std::nullopt;
  return which[*top];
}

}  // namespace tavelu::desktop
