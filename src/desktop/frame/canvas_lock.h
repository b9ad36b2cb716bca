#pragma once
// Which open windows hold the canvas: the lock and its pass-through from
// the modal states, and the canvas-free test that the brush and view pushes
// apply. Pure values, so the frame and its tests share one rule.

namespace tavelu::desktop {

struct ModalStates {
  bool settings = false;             // S: the settings window
  bool palette = false;              // P: the command palette
  bool palette_shortcuts = false;    // PR: the palette in its shortcuts form
  bool new_canvas = false;           // N
  bool geometry = false;             // C: Trim Canvas, Canvas Size or Image Size
  bool export_png = false;           // E
  bool transform = false;            // T: Free Transform
  bool transform_live = false;       // TL
  // Free Transform met raster masks or linked layers: it moves their owners.
  bool transform_owners = false;
  bool liquify = false;              // L
  bool draft = false;                // D: a colour draft or Run Command window
  bool draft_mode_two = false;       // DS: that window's mode is 2
  bool replay = false;               // R: Time-lapse Replay

  bool operator==(const ModalStates&) const = default;
};

struct CanvasLock {
  bool locked = false;
  // While locked, canvas input still reaches the canvas.
  bool passthrough = false;

  bool operator==(const CanvasLock&) const = default;
};

CanvasLock canvas_lock(const ModalStates& modal);
bool canvas_locked(const ModalStates& modal);
bool canvas_passthrough(const ModalStates& modal);

// A window that holds the canvas for a gesture under way, which then goes
// on under the lock: the geometry slot, a colour draft or Run Command
// whose mode is not 2, the palette out of its shortcuts form, Free
// Transform of owners.
bool holds_canvas_gestures(const ModalStates& modal);
// The frame's mark with the lock: it comes from such windows alone.
bool keeps_canvas_gestures(const ModalStates& modal);

// The canvas-free test without the two terms the stale brush mirror leaves
// out (Liquify and the mirror mark itself).
bool canvas_free_of_windows(const ModalStates& modal, bool queued_command_available);
// The whole test: also no Liquify window and no stale brush mirror.
bool canvas_free(const ModalStates& modal, bool brush_mirror_stale, bool queued_command_available);

}  // namespace tavelu::desktop
