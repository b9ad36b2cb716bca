#pragma once
// The move and resize loop of one window: what the docking code reads while a
// native window is dragged (where it is, where it was dropped, whether
// Escape cancelled it). The window system feeds it from pointer events; it
// is plain state so that tests drive it directly.
//
//   idle -> in loop (enter) -> moved (first move) -> ended (exit: drop point
//   decided, flags cleared) -> idle
// Escape during the loop sets `cancelled`, which suppresses the drop point
// and hides the drag position; it stays set until the next loop starts.

#include <optional>

#include "windowing/screen_geometry.h"

namespace tavelu::windowing {

class MoveLoop {
 public:
  // Where the cursor grips the window, relative to its top-left corner in
  // physical pixels, rounded to whole pixels (NaN gives 0); clears the last
  // move.
  void set_grab_offset(float x, float y);

  void enter();
  // The window moved during the loop; `cursor` is the screen cursor, absent
  // when it could not be read, in which case the window's new top-left plus
  // the grab offset stands in for it.
  void moved(std::optional<ScreenPoint> cursor, ScreenPoint window_top_left);
  // Escape, or the loop was cut off.
  void cancel();
  // The loop ends: an uncancelled loop that moved, ended without Escape
  // held, leaves its drop point (the cursor, or the last move when the
  // cursor could not be read).
  void exit(std::optional<ScreenPoint> cursor, bool escape_held);

  bool in_loop() const { return in_loop_; }
  bool was_moved() const { return moved_; }
  bool cancelled() const { return cancelled_; }
  std::optional<ScreenPoint> grab_offset() const { return grab_offset_; }
  // The last cursor position of a moving, uncancelled loop.
  std::optional<ScreenPoint> drag_position() const;
  // The drop point, once: the next call gives nothing until another loop ends.
  std::optional<ScreenPoint> take_drop_point();

 private:
  std::optional<ScreenPoint> drop_point_;
  std::optional<ScreenPoint> grab_offset_;
  std::optional<ScreenPoint> last_move_;
  bool in_loop_ = false;
  bool moved_ = false;
  bool cancelled_ = false;
};

}  // namespace tavelu::windowing
