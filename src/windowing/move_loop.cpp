/*
 * Keeps a window drag as flags and optional points: enter resets them, moved tracks the cursor,
 * and exit decides the drop point that take_drop_point hands out.
 */
#include "windowing/move_loop.h"

namespace tavelu::windowing {

void MoveLoop::set_grab_offset(float x, float y) {
  grab_offset_ = ScreenPoint{round_to_pixels(x), round_to_pixels(y)};
  last_move_.reset();
}

// Leaves the grab offset alone, so one set before the loop starts still serves in it.
void MoveLoop::enter() {
  in_loop_ = true;
  moved_ = false;
  cancelled_ = false;
  drop_point_.reset();
}

void MoveLoop::moved(std::optional<ScreenPoint> cursor, ScreenPoint window_top_left) {
  if (!in_loop_) return;
  moved_ = true;
  if (cursor) {
    last_move_ = cursor;
  } else if (grab_offset_) {
    // A top-left of (100, 50) and a grip at (12, 8) give (112, 58).
    last_move_ = ScreenPoint{round_to_pixels(static_cast<double>(window_top_left.x) + grab_offset_->x),
                             round_to_pixels(static_cast<double>(window_top_left.y) + grab_offset_->y)};
  } else {
    last_move_.reset();
  }
}

void MoveLoop::cancel() {
  if (in_loop_) cancelled_ = true;
}

void MoveLoop::exit(std::optional<ScreenPoint> cursor, bool escape_held) {
  // Decided before the resets below, which wipe moved_ and last_move_.
  if (moved_ && !cancelled_ && !escape_held) {
    drop_point_ = cursor ? cursor : last_move_;
  }
  in_loop_ = false;
  moved_ = false;
  grab_offset_.reset();
  last_move_.reset();
}

std::optional<ScreenPoint> MoveLoop::drag_position() const {
  if (moved_ && !cancelled_) return last_move_;
  return std::nullopt;
}

std::optional<ScreenPoint> MoveLoop::take_drop_point() {
  std::optional<ScreenPoint> point = drop_point_;
  drop_point_.reset();
  return point;
}

}  // namespace tavelu::windowing
