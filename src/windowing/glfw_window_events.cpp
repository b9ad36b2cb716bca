// Our GLFW callbacks: each turns what GLFW reports into the window's input
// queue's events, or into the window's own edge and move handling.

#include "windowing/detail/glfw_window.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <atomic>
#include <cstdint>

#include "common/utf8.h"
#include "ui/input_queue.h"
#include "windowing/detail/glfw_system_state.h"
#include "windowing/detail/x11_native.h"
#include "windowing/frame_hit_test.h"
#include "windowing/key_mapping.h"

namespace tavelu::windowing::detail {

namespace {

ui::Modifiers modifiers_from(int mods) {
  return {.ctrl = (mods & GLFW_MOD_CONTROL) != 0, .shift = (mods & GLFW_MOD_SHIFT) != 0,
          .alt = (mods & GLFW_MOD_ALT) != 0};
}

// The same modifier on the other side of the keyboard.
std::optional<int> twin_modifier_key(int key) {
  switch (key) {
    case GLFW_KEY_LEFT_SHIFT: return GLFW_KEY_RIGHT_SHIFT;
    case GLFW_KEY_RIGHT_SHIFT: return GLFW_KEY_LEFT_SHIFT;
    case GLFW_KEY_LEFT_CONTROL: return GLFW_KEY_RIGHT_CONTROL;
    case GLFW_KEY_RIGHT_CONTROL: return GLFW_KEY_LEFT_CONTROL;
    case GLFW_KEY_LEFT_ALT: return GLFW_KEY_RIGHT_ALT;
    case GLFW_KEY_RIGHT_ALT: return GLFW_KEY_LEFT_ALT;
    default: return std::nullopt;
  }
}

std::string utf8(unsigned int c) {
  std::string out;
  // A scalar value only: no surrogate, nothing above U+10FFFF.
  if (c < 0x110000 && (c < 0xD800 || c > 0xDFFF)) append_utf8(out, c);
  return out;
}

// The logical key of a key event: the character the layout gives that key,
// when it types one, else the physical key.
std::optional<ui::Key> logical_key(int key, int scancode, std::optional<ui::Key> physical) {
  const char* name = glfwGetKeyName(key, scancode);
  if (name != nullptr && name[0] != '\0') {
    const auto byte = static_cast<unsigned char>(name[0]);
    // Only single ASCII characters name a key of ours.
    if (byte < 0x80 && name[1] == '\0') {
      if (auto from_layout = key_from_character(byte)) return from_layout;
    }
  }
  return physical;
}

}  // namespace

ui::Modifiers modifiers_of(GLFWwindow* window) {
  const auto down = [&](int a, int b) {
    return glfwGetKey(window, a) == GLFW_PRESS || glfwGetKey(window, b) == GLFW_PRESS;
  };
  return {.ctrl = down(GLFW_KEY_LEFT_CONTROL, GLFW_KEY_RIGHT_CONTROL),
          .shift = down(GLFW_KEY_LEFT_SHIFT, GLFW_KEY_RIGHT_SHIFT),
          .alt = down(GLFW_KEY_LEFT_ALT, GLFW_KEY_RIGHT_ALT)};
}

GlfwWindow& GlfwWindow::of(GLFWwindow* window) { return *static_cast<GlfwWindow*>(glfwGetWindowUserPointer(window)); }

void GlfwWindow::install_callbacks() {
  glfwSetKeyCallback(window_, [](GLFWwindow* w, int key, int scancode, int action, int mods) {
    of(w).on_key(key, scancode, action, mods);
  });
  glfwSetCharCallback(window_, [](GLFWwindow* w, unsigned int c) { of(w).on_char(c); });
  glfwSetMouseButtonCallback(window_, [](GLFWwindow* w, int button, int action, int mods) {
    of(w).on_button(button, action, mods);
  });
  glfwSetCursorPosCallback(window_, [](GLFWwindow* w, double x, double y) { of(w).on_cursor(x, y); });
  glfwSetScrollCallback(window_, [](GLFWwindow* w, double dx, double dy) { of(w).on_scroll(dx, dy); });
  glfwSetCursorEnterCallback(window_, [](GLFWwindow* w, int entered) { of(w).on_enter(entered != 0); });
  glfwSetWindowFocusCallback(window_, [](GLFWwindow* w, int focused) { of(w).on_focus(focused != 0); });
  glfwSetWindowRefreshCallback(window_, [](GLFWwindow* w) { of(w).exposed_ = true; });
  glfwSetWindowSizeCallback(window_, [](GLFWwindow* w, int, int) { of(w).exposed_ = true; });
  glfwSetWindowPosCallback(window_, [](GLFWwindow* w, int, int) { of(w).on_moved(); });
  // The program may answer a window's close in another window's frame (a
  // floating group's in the main window's): every window draws.
  glfwSetWindowCloseCallback(window_, [](GLFWwindow* w) {
    of(w).repaints_.request_repaint();
    of(w).system_.wake->woken.store(true, std::memory_order_release);
  });
  glfwSetWindowContentScaleCallback(window_, [](GLFWwindow* w, float, float) {
    of(w).apply_minimum();
    of(w).exposed_ = true;
  });
}

void GlfwWindow::on_key(int key, int scancode, int action, int mods) {
  // The keyboard need not follow a dragged window (no window manager, or
  // one that does not focus on a press): Escape in any of our windows ends
  // the drag under way.
  if (key == GLFW_KEY_ESCAPE && action == GLFW_PRESS) {
    bool cancelled = false;
    for (auto& [handle, window] : system_.windows) {
      if (window->drag_ == Drag::none) continue;
      window->cancel_drag();
      cancelled = true;
    }
    if (cancelled) return;
  }
  const auto physical = key_from_glfw(key);
  const auto logical = logical_key(key, scancode, physical);
  if (!logical) return;
  const bool pressed = action != GLFW_RELEASE;
  ui::Modifiers modifiers = modifiers_from(mods);
  // X reports the state before the event: a modifier key's own change
  // is added here, so a hold starts and ends with its key.
  if (ui::is_modifier_key(*logical)) {
    const std::optional<int> twin = twin_modifier_key(key);
    modifiers = ui::modifiers_after(modifiers, *logical, pressed,
                                    twin && glfwGetKey(window_, *twin) == GLFW_PRESS);
  }
  queue_.push(ui::KeyEvent{.logical = *logical,
                           .physical = physical,
                           .pressed = pressed,
                           .repeat = action == GLFW_REPEAT,
                           .modifiers = modifiers});
}

void GlfwWindow::on_char(unsigned int c) { queue_.push(ui::TextEvent{utf8(c)}); }

void GlfwWindow::on_button(int button, int action, int mods) {
  const bool pressed = action == GLFW_PRESS;
  // Where and when the server says the button changed; the pointer's
  // position now may already be elsewhere.
  const std::optional<detail::ButtonReport> report = detail::take_button_report(window_, button, pressed);
  ImVec2 at = pointer_;
  if (report) {
    at = ImVec2(report->x, report->y);
  } else if (!pointer_inside_) {
    double x = 0;
    double y = 0;
    glfwGetCursorPos(window_, &x, &y);
    at = ImVec2(static_cast<float>(x), static_cast<float>(y));
  }
  if (button == GLFW_MOUSE_BUTTON_LEFT) {
    if (pressed && drag_ == Drag::none) {
      const std::int32_t zone = window_hit_zone({frame().width, frame().height}, static_cast<std::int32_t>(at.x),
                                                static_cast<std::int32_t>(at.y), content_scale(), maximised_);
      if (zone >= hit_left) {
        start_resize(zone);
        return;
      }
    } else if (!pressed && drag_ != Drag::none) {
      end_drag(false);
      return;
    }
  }
  if (button < 0 || button > GLFW_MOUSE_BUTTON_5) return;
  if (!pointer_inside_ || at.x != pointer_.x || at.y != pointer_.y) {
    pointer_ = at;
    pointer_inside_ = true;
    queue_.push(ui::PointerMoved{at.x, at.y});
  }
  const double now_ms = glfwGetTime() * 1000.0;
  queue_.push(ui::PointerButtonEvent{.button = static_cast<ui::PointerButton>(button),
                                     .pressed = pressed,
                                     .x = at.x,
                                     .y = at.y,
                                     .modifiers = modifiers_from(mods),
                                     .time_ms = report ? report->time_ms : static_cast<std::uint32_t>(now_ms)});
}

void GlfwWindow::on_cursor(double x, double y) {
  if (drag_ != Drag::none) {
    // A motion read with the release behind it still counts: the release
    // event ends the drag, after the window has followed.
    follow_drag(false);
    return;
  }
  pointer_ = ImVec2(static_cast<float>(x), static_cast<float>(y));
  pointer_inside_ = true;
  queue_.push(ui::PointerMoved{pointer_.x, pointer_.y});
  hover_zone_ = window_hit_zone({frame().width, frame().height}, static_cast<std::int32_t>(x),
                                static_cast<std::int32_t>(y), content_scale(), maximised_);
}

void GlfwWindow::on_scroll(double dx, double dy) {
  queue_.push(ui::WheelEvent{static_cast<float>(dx), static_cast<float>(dy), modifiers_of(window_)});
}

void GlfwWindow::on_enter(bool entered) {
  if (!entered && drag_ == Drag::none) {
    pointer_inside_ = false;
    hover_zone_ = hit_client;
    queue_.push(ui::PointerGone{});
  }
}

void GlfwWindow::on_focus(bool focused) {
  if (focused) system_.stack.raise(handle_);
  queue_.push(ui::FocusEvent{focused});
}

void GlfwWindow::on_moved() {
  system_.restack(*this);
  exposed_ = true;
}

}  // namespace tavelu::windowing::detail
