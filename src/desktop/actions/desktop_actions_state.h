#pragma once
// What the desktop's action road keeps between calls: the brush and eraser
// tool memories, the desktop's copy of the tool kind, the re-sync mark that
// keeps the brush and view copies from being pushed, the symmetry placement
// a request started, and the dialogs and windows requests opened.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "desktop/actions/action_launch.h"
#include "desktop/actions/frame_state.h"
#include "desktop/actions/tool_recall.h"
#include "desktop/requests/dialog_states.h"

namespace tavelu::desktop {

// A placement of the symmetry axes begun on the canvas; the gesture that
// moves them belongs to the canvas.
struct SymmetryPlacementStart {
  std::uint64_t document_identity = 0;
  std::uint64_t revision = 0;
  float axis_x = 0;
  float axis_y = 0;
  // 1 vertical, 2 horizontal, 3 both; never 0.
  std::uint8_t symmetry = 1;
  // Placing, or cancelled while its drag is still held.
  bool cancelled = false;
  // The button of the placing drag (0 the pen, 1 the mouse's primary), with
  // the image rectangle and mirror flags when it started.
  std::optional<std::uint8_t> dragging_button;
  float anchor_left = 0;
  float anchor_top = 0;
  float anchor_right = 0;
  float anchor_bottom = 0;
  bool anchor_mirror_x = false;
  bool anchor_mirror_y = false;
  // The window the placing drag started in.
  std::uint64_t viewport = 0;
};

struct DesktopActionsState {
  // Slot 0 the brush, slot 1 the eraser.
  std::array<std::optional<ToolRecall>, 2> recall;
  std::uint8_t tool_kind = 0;
  // The copies are stale until re-read from the session: nothing pushes them.
  bool brush_resync_pending = false;
  // The canvas's stroke mark: bit 0 of the active contact's flags.
  bool canvas_stroke = false;
  std::optional<SymmetryPlacementStart> placement;
  OpenDialogs dialogs;
  SettingsDrafts settings;
  // The parameter form a launch opened, and the switch a launch started
  // that holds the canvas until the desktop is idle again.
  std::optional<ActionFormLaunch> action_form;
  bool command_tool_switch = false;
};

}  // namespace tavelu::desktop
