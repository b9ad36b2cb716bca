// The pointer shape a GLFW window shows (the toolkit's, a tool's, or an
// edge's) and the GLFW cursors made for the shapes, once each.

#include "windowing/detail/glfw_window.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include "ui/widgets/widget_style.h"
#include "windowing/cursor_shape.h"
#include "windowing/detail/cursor_images.h"
#include "windowing/detail/glfw_system_state.h"
#include "windowing/frame_hit_test.h"

namespace tavelu::windowing {

namespace detail {

namespace {

CursorShape cursor_for_zone(std::int32_t zone) {
  switch (zone) {
    case hit_left:
    case hit_right: return CursorShape::resize_horizontal;
    case hit_top:
    case hit_bottom: return CursorShape::resize_vertical;
    case hit_top_left:
    case hit_bottom_right: return CursorShape::resize_nwse;
    case hit_top_right:
    case hit_bottom_left: return CursorShape::resize_nesw;
    default: return CursorShape::arrow;
  }
}

CursorShape cursor_for_imgui(ImGuiMouseCursor cursor) {
  switch (cursor) {
    case ImGuiMouseCursor_None: return CursorShape::hidden;
    case ImGuiMouseCursor_TextInput: return CursorShape::text_input;
    case ImGuiMouseCursor_ResizeAll: return CursorShape::move;
    case ImGuiMouseCursor_ResizeNS: return CursorShape::resize_vertical;
    case ImGuiMouseCursor_ResizeEW: return CursorShape::resize_horizontal;
    case ImGuiMouseCursor_ResizeNESW: return CursorShape::resize_nesw;
    case ImGuiMouseCursor_ResizeNWSE: return CursorShape::resize_nwse;
    case ImGuiMouseCursor_Hand: return CursorShape::hand;
    case ImGuiMouseCursor_NotAllowed: return CursorShape::not_allowed;
    case ui::crosshair_cursor: return CursorShape::crosshair;
    default: return CursorShape::arrow;
  }
}

}  // namespace

void GlfwWindow::update_cursor() {
  CursorShape shape = cursor_for_imgui(ImGui::GetMouseCursor());
  if (cursor_override_) shape = *cursor_override_;
  if (drag_ == Drag::resize) {
    shape = cursor_for_zone(resize_zone_);
  } else if (hover_zone_ >= hit_left) {
    shape = cursor_for_zone(hover_zone_);
  }
  if (shape == shown_cursor_) return;
  shown_cursor_ = shape;
  // Hidden is a blank shape, never GLFW's hidden mode: a change of mode
  // reads where the pointer is now, and GLFW then drops a motion to that
  // place still waiting to be read, so the window would keep the place
  // before it (and the canvas its brush outline there) until the next move.
  glfwSetCursor(window_, system_.cursor(shape));
}

}  // namespace detail

GLFWcursor* GlfwWindowSystem::State::cursor(CursorShape shape) {
  if (const auto found = cursors.find(shape); found != cursors.end()) return found->second;
  GLFWcursor* made = nullptr;
  switch (shape) {
    case CursorShape::arrow:
    case CursorShape::not_allowed: made = glfwCreateStandardCursor(GLFW_ARROW_CURSOR); break;
    case CursorShape::text_input: made = glfwCreateStandardCursor(GLFW_IBEAM_CURSOR); break;
    case CursorShape::hand: made = glfwCreateStandardCursor(GLFW_HAND_CURSOR); break;
    case CursorShape::crosshair: made = glfwCreateStandardCursor(GLFW_CROSSHAIR_CURSOR); break;
    case CursorShape::resize_horizontal: made = glfwCreateStandardCursor(GLFW_HRESIZE_CURSOR); break;
    case CursorShape::resize_vertical: made = glfwCreateStandardCursor(GLFW_VRESIZE_CURSOR); break;
    default: {
      detail::CursorImage image = detail::cursor_image(shape);
      if (!image.rgba.empty()) {
        GLFWimage glfw_image{image.width, image.height, image.rgba.data()};
        made = glfwCreateCursor(&glfw_image, image.hot_x, image.hot_y);
      }
    }
  }
  cursors[shape] = made;
  return made;
}

}  // namespace tavelu::windowing
