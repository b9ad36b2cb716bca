// The loop: it sleeps until input, the earliest repaint deadline or a wake,
// then draws the windows that have something to show, and lets closed
// windows go; a window's frame, from the toolkit's new frame to the swap.

#include "windowing/glfw_window_system.h"

#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>

#include "ui/frame_clock.h"
#include "windowing/detail/glfw_system_state.h"
#include "windowing/detail/glfw_window.h"

namespace tavelu::windowing {

namespace {

// Frames drawn after the last input or wake, so that the toolkit's hover
// and activation changes, and what the frame laid out from the last one's
// sizes, reach the screen.
constexpr int settle_frames_after_input = 2;
constexpr int settle_frames_at_start = 3;
// Frames drawn in a row while the toolkit still fits or hides a window.
constexpr int layout_frames_limit = 8;
constexpr ui::Milliseconds drag_poll_interval{8};

// Whether a window of the current context is still being fitted to its
// contents or held hidden for its first frames: it needs another frame.
bool layout_pending() {
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  for (const ImGuiWindow* window : g.Windows) {
    if (!window->Active) continue;
    if (window->AutoFitFramesX > 0 || window->AutoFitFramesY > 0 || window->HiddenFramesCanSkipItems > 0 ||
        window->HiddenFramesCannotSkipItems > 0 || window->HiddenFramesForRenderOnly > 0)
      return true;
  }
  return false;
}

}  // namespace

namespace detail {

void GlfwWaker::wake() {
  state_->woken.store(true, std::memory_order_release);
  std::lock_guard lock(state_->mutex);
  if (state_->alive) glfwPostEmptyEvent();
}

void GlfwWindow::draw(const FrameCallback& callback, bool woken) {
  glfwMakeContextCurrent(window_);
  ImGui::SetCurrentContext(context_);
  const bool had_input = !queue_.empty() || woken;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplGlfw_NewFrame();
  // One transition per key and button; what is left waits for the next
  // frame, which the loop draws at once.
  for (ui::InputEvent& event : toolkit_.begin_frame(queue_.next_frame())) input_.add(std::move(event));
  hide_pointer_during_drags();
  ImGui::NewFrame();
  toolkit_.after_new_frame();
  cursor_override_.reset();
  const ui::FrameInput input = input_.take();
  callback(*this, input);
  // A window the frame opened made its own context current.
  glfwMakeContextCurrent(window_);
  ImGui::SetCurrentContext(context_);
  ImGui::Render();
  int width = 0;
  int height = 0;
  glfwGetFramebufferSize(window_, &width, &height);
  glViewport(0, 0, width, height);
  glClearColor(0.094f, 0.090f, 0.114f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  read_back(width, height);
  update_cursor();
  glfwSwapBuffers(window_);
  exposed_ = false;
  const bool fitting = layout_pending();
  layout_frames_ = fitting ? layout_frames_ + 1 : 0;
  // A widget that waits on time (an animation, a tooltip's pause).
  if (const std::optional<ui::Milliseconds> wait = ui::take_frame_request())
    repaints_.request_repaint_after(*wait);
  if (had_input) {
    settle_ = settle_frames_after_input;
  } else if (fitting && layout_frames_ <= layout_frames_limit) {
    settle_ = std::max(settle_, 1);
  } else if (settle_ > 0) {
    --settle_;
  }
}

void GlfwWindow::start_settling() { settle_ = settle_frames_at_start; }

void GlfwWindow::read_back(int width, int height) {
  if (readback_tokens_.empty() || width <= 0 || height <= 0) return;
  const auto w = static_cast<std::uint32_t>(width);
  const auto h = static_cast<std::uint32_t>(height);
  std::vector<std::uint8_t> flipped(static_cast<std::size_t>(w) * h * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  std::vector<std::uint8_t> rows(flipped.size());
  for (std::uint32_t y = 0; y < h; ++y) {
    std::copy_n(flipped.data() + (h - 1 - y) * row, row, rows.data() + y * row);
  }
  for (std::size_t i = 0; i < readback_tokens_.size(); ++i) {
    Readback image{readback_tokens_[i], w, h, {}};
    image.rgba = i + 1 == readback_tokens_.size() ? std::move(rows) : rows;
    readbacks_.push_back(std::move(image));
  }
  readback_tokens_.clear();
  // The owner takes them in the next frame, which must come.
  repaints_.request_repaint();
}

}  // namespace detail

using detail::GlfwWindow;

void GlfwWindowSystem::run(const FrameCallback& frame, std::optional<WindowHandle> main) {
  state_->stopping = false;
  state_->main = main;
  while (!state_->stopping && !state_->windows.empty()) run_once(frame);
  state_->main.reset();
}

void GlfwWindowSystem::run_once(const FrameCallback& frame, std::optional<ui::Milliseconds> wait_limit) {
  State& s = *state_;
  if (!s.font_edits.empty()) {
    std::vector<std::function<void(ImFontAtlas&)>> edits = std::move(s.font_edits);
    s.font_edits.clear();
    for (const auto& edit : edits) edit(s.atlas);
    s.fonts_dirty = true;
  }
  if (s.fonts_dirty && !s.windows.empty()) {
    s.fonts_dirty = false;
    s.upload_fonts();
    for (auto& [handle, window] : s.windows) window->refresh_fonts();
  }
  ui::Instant now = s.clock.now();
  bool busy = s.wake->woken.load(std::memory_order_acquire);
  std::optional<ui::Instant> deadline;
  for (auto& [handle, window] : s.windows) {
    // Peeked, not taken: the frame below takes what is due.
    const auto next = window->next_deadline();
    if (next && *next <= now) busy = true;
    if (next && (!deadline || *next < *deadline)) deadline = next;
  }
  if (!busy) {
    for (auto& [handle, window] : s.windows) {
      if (window->has_work()) busy = true;
    }
  }
  bool dragging = false;
  for (auto& [handle, window] : s.windows) dragging = dragging || window->dragging();
  if (dragging) {
    // The pointer is followed at about the frame rate.
    if (!deadline || *deadline > now + drag_poll_interval) deadline = now + drag_poll_interval;
  }
  if (busy) {
    glfwPollEvents();
  } else {
    ++s.statistics.waits;
    std::optional<ui::Milliseconds> wait;
    if (deadline) wait = std::chrono::ceil<ui::Milliseconds>(*deadline - now);
    if (wait_limit && (!wait || *wait_limit < *wait)) wait = wait_limit;
    if (wait) {
      glfwWaitEventsTimeout(std::max(0.0, static_cast<double>(wait->count()) / 1000.0));
    } else {
      glfwWaitEvents();
    }
  }
  const bool woken = s.wake->woken.exchange(false, std::memory_order_acq_rel);
  now = s.clock.now();
  std::vector<GlfwWindow*> order;
  for (auto& [handle, window] : s.windows) order.push_back(window.get());
  for (GlfwWindow* window : order) window->poll_drag();
  for (GlfwWindow* window : order) {
    if (window->wants_frame(now) || woken) {
      window->draw(frame, woken);
      ++s.statistics.frames;
    }
    // The program ends with its main window: the others draw no more.
    if (s.main && window->handle() == *s.main && window->closing()) {
      s.stopping = true;
      break;
    }
  }
  // Windows closed during the frames go now, outside their callbacks.
  for (auto it = s.windows.begin(); it != s.windows.end();) {
    if (it->second->closing()) {
      s.stack.remove(it->first);
      it = s.windows.erase(it);
    } else {
      ++it;
    }
  }
  glfwMakeContextCurrent(nullptr);
}

}  // namespace tavelu::windowing
