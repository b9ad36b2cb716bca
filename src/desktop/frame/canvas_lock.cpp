/*
 * Derives from the flags of the open windows whether the canvas is locked, whether input still
 * passes through, and whether the canvas counts as free, with no state kept between calls.
 */
#include "desktop/frame/canvas_lock.h"

namespace tavelu::desktop {

bool canvas_locked(const ModalStates& m) {
  return m.settings || m.palette || m.new_canvas || m.geometry || m.export_png || m.transform || m.liquify ||
         m.draft || m.replay;
}

// One holding window outweighs those that let input through: geometry alone gives true, geometry
// with settings gives false. With no window open the result is false too, so it means something
// only beside `canvas_locked`.
bool canvas_passthrough(const ModalStates& m) {
  const bool holds = m.settings || m.replay || m.new_canvas || m.export_png || (m.transform && !m.transform_live) ||
                     (m.draft && m.draft_mode_two) || (m.palette && m.palette_shortcuts);
  const bool lets_through =
      m.geometry || (m.draft && !m.draft_mode_two) || m.palette || (m.transform && m.transform_live);
  return !holds && lets_through;
}

CanvasLock canvas_lock(const ModalStates& modal) { return CanvasLock{canvas_locked(modal), canvas_passthrough(modal)}; }

bool holds_canvas_gestures(const ModalStates& m) {
  return m.geometry || (m.draft && !m.draft_mode_two) || (m.palette && !m.palette_shortcuts) ||
         (m.transform && m.transform_owners);
}

bool keeps_canvas_gestures(const ModalStates& m) {
  return canvas_locked(m) && canvas_passthrough(m) && holds_canvas_gestures(m);
}

// Not the opposite of `canvas_locked`: the settings window alone locks the canvas, yet this still
// returns true.
bool canvas_free_of_windows(const ModalStates& m, bool queued_command_available) {
  return (!m.palette || m.palette_shortcuts) && (!m.draft || m.draft_mode_two) && (!m.transform || !m.transform_live) &&
         !queued_command_available;
}

bool canvas_free(const ModalStates& m, bool brush_mirror_stale, bool queued_command_available) {
  return !m.liquify && !brush_mirror_stale && canvas_free_of_windows(m, queued_command_available);
}

}  // namespace tavelu::desktop
