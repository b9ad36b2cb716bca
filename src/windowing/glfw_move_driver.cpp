// The move and resize loop of a GLFW window, driven by its button and
// pointer events, or by asking the server where the pointer is while
// another of our windows holds it; the loop's state is `MoveLoop`.

#include "windowing/detail/glfw_window.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <cfloat>

#include "windowing/detail/glfw_system_state.h"
#include "windowing/detail/x11_native.h"
#include "windowing/frame_hit_test.h"

namespace tavelu::windowing::detail {

void GlfwWindow::begin_move(float grab_x, float grab_y) {
  if (maximised_ || drag_ != Drag::none) return;
  move_loop_.set_grab_offset(grab_x, grab_y);
  move_loop_.enter();
  drag_ = Drag::move;
  drag_start_frame_ = frame();
  repaints_.request_repaint();
}

void GlfwWindow::cancel_drag() {
  move_loop_.cancel();
  place(drag_start_frame_);
  end_drag(true);
}

void GlfwWindow::start_resize(std::int32_t zone) {
  drag_ = Drag::resize;
  edges_ = resize_edges(zone);
  resize_zone_ = zone;
  drag_start_frame_ = frame();
  drag_start_pointer_ = detail::root_pointer(window_).value_or(ScreenPoint{});
  // A resize is a loop too: it never moves the window, so it never drops.
  move_loop_.enter();
  exposed_ = true;
}

void GlfwWindow::follow_drag(bool ask_button) {
  if (ask_button) {
    const bool held = detail::primary_button_held(window_).value_or(
        glfwGetMouseButton(window_, GLFW_MOUSE_BUTTON_LEFT) == GLFW_PRESS);
    if (!held) {
      end_drag(false);
      return;
    }
  }
  const auto pointer = detail::root_pointer(window_);
  if (drag_ == Drag::resize) {
    if (!pointer) return;
    const ScreenPoint delta{pointer->x - drag_start_pointer_.x, pointer->y - drag_start_pointer_.y};
    place(resized_rect(drag_start_frame_, edges_, delta, minimum_size()));
  } else {
    const ScreenPoint grab = move_loop_.grab_offset().value_or(ScreenPoint{});
    ScreenRect moved = frame();
    if (pointer) {
      moved.x = pointer->x - grab.x;
      moved.y = pointer->y - grab.y;
      glfwSetWindowPos(window_, moved.x, moved.y);
    }
    move_loop_.moved(pointer, {moved.x, moved.y});
  }
  exposed_ = true;
}

void GlfwWindow::end_drag(bool escape) {
  const bool escape_held = escape || glfwGetKey(window_, GLFW_KEY_ESCAPE) == GLFW_PRESS;
  move_loop_.exit(detail::root_pointer(window_), escape_held);
  // The press that began a move reached the toolkit; its release does too
  // (a resize's press never did).
  if (drag_ == Drag::move)
    queue_.push(ui::PointerButtonEvent{.button = ui::PointerButton::primary,
                                       .pressed = false,
                                       .x = pointer_.x,
                                       .y = pointer_.y,
                                       .modifiers = modifiers_of(window_),
                                       .time_ms = static_cast<std::uint32_t>(glfwGetTime() * 1000.0)});
  drag_ = Drag::none;
  exposed_ = true;
  system_.restack(*this);
}

void GlfwWindow::hide_pointer_during_drags() {
  if (drag_ == Drag::none) return;
  ImGuiIO& io = ImGui::GetIO();
  io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
  io.MouseDown[0] = false;
}

}  // namespace tavelu::windowing::detail
