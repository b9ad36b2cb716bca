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
#include <iterator>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

#include "platform/memory_pages.h"
#include "ui/fonts/font_set.h"
#include "ui/frame_clock.h"
#include "windowing/detail/glfw_system_state.h"
#include "windowing/detail/glfw_window.h"
#include "windowing/detail/x11_native.h"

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

// Draws the frame again inside each box only, over its cleared pixels:
// each command's clip becomes the pixels the renderer would scissor for it
// that lie in the box, so those pixels come out as a whole redraw would
// leave them. The clips are restored after the last box.
void render_boxes(ImDrawData& data, const std::vector<ui::PixelBox>& boxes, int height) {
  std::vector<ImVec4> clips;
  for (int n = 0; n < data.CmdListsCount; ++n)
    for (const ImDrawCmd& command : data.CmdLists[n]->CmdBuffer) clips.push_back(command.ClipRect);
  glEnable(GL_SCISSOR_TEST);
  for (const ui::PixelBox& box : boxes) {
    glScissor(box.x0, height - box.y1, box.x1 - box.x0, box.y1 - box.y0);
    glClear(GL_COLOR_BUFFER_BIT);
    std::size_t i = 0;
    for (int n = 0; n < data.CmdListsCount; ++n) {
      for (ImDrawCmd& command : data.CmdLists[n]->CmdBuffer) {
        const ImVec4 c = clips[i++];
        // The renderer's scissor for this clip, in GL's rows from the bottom.
        const int x = static_cast<int>(c.x);
        const int w = static_cast<int>(c.z - c.x);
        const int y = static_cast<int>(static_cast<float>(height) - c.w);
        const int h = static_cast<int>(c.w - c.y);
        const int x0 = std::max(x, box.x0);
        const int x1 = std::min(x + w, box.x1);
        const int y0 = std::max(y, height - box.y1);
        const int y1 = std::min(y + h, height - box.y0);
        if (c.z <= c.x || c.w <= c.y || x1 <= x0 || y1 <= y0) {
          command.ClipRect = ImVec4(0, 0, 0, 0);
          continue;
        }
        command.ClipRect = ImVec4(static_cast<float>(x0), static_cast<float>(height - y1), static_cast<float>(x1),
                                  static_cast<float>(height - y0));
      }
    }
    ImGui_ImplOpenGL3_RenderDrawData(&data);
  }
  std::size_t i = 0;
  for (int n = 0; n < data.CmdListsCount; ++n)
    for (ImDrawCmd& command : data.CmdLists[n]->CmdBuffer) command.ClipRect = clips[i++];
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace

namespace detail {

void GlfwWaker::wake() {
  state_->woken.store(true, std::memory_order_release);
  std::lock_guard lock(state_->mutex);
  if (state_->alive) glfwPostEmptyEvent();
}

void GlfwWindow::draw(const FrameCallback& callback, ui::Instant now) {
  if (!settling_after_picture(now)) paced_start_ = now;
  glfwMakeContextCurrent(window_);
  ImGui::SetCurrentContext(context_);
  const bool had_input = !queue_.empty() || woken_;
  woken_ = false;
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
  // Drawn with fonts about to be replaced (the language changed in this
  // frame): not shown, the next frame comes at once with the new ones.
  if (system_.whole_font_edit_pending()) {
    repaints_.request_repaint();
    return;
  }
  // Characters drawn before they were baked: the next frame draws them.
  if (ui::note_unbaked_glyphs(*ImGui::GetDrawData(), ImGui::GetIO().Fonts->TexID)) repaints_.request_repaint();
  int width = 0;
  int height = 0;
  glfwGetFramebufferSize(window_, &width, &height);
  const bool shown = render(width, height);
  last_shown_ = shown;
  update_cursor();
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
    // A frame that changed nothing on screen has settled.
    settle_ = shown ? settle_ - 1 : 0;
  }
}

bool GlfwWindow::render(int width, int height) {
  ImDrawData* data = ImGui::GetDrawData();
  ui::record_frame(*data, recorded_);
  const bool resized = width != last_width_ || height != last_height_;
  // Parts of the back buffer are shown and the rest kept while its size
  // stays: the renderer learns of a new size at a swap.
  const bool parts = system_.keeps_back_buffers && !resized;
  const bool readback = !readback_tokens_.empty() && width > 0 && height > 0;
  ui::FrameDamage damage;
  const auto textures = system_.textures->changes_since(texture_changes_seen_);
  texture_changes_seen_ = system_.textures->last_change();
  const bool plain_geometry = data->DisplayPos.x == 0 && data->DisplayPos.y == 0 &&
                              data->FramebufferScale.x == 1 && data->FramebufferScale.y == 1;
  if (!last_frame_kept_ || resized || !textures || !plain_geometry || font_uploads_seen_ != system_.font_uploads) {
    damage.full = true;
  } else {
    damage = ui::drawing_damage(last_frame_, recorded_);
    if (!damage.full) {
      std::vector<ui::PixelBox> shown = ui::texture_damage(*data, *textures);
      damage.boxes.insert(damage.boxes.end(), shown.begin(), shown.end());
    }
    damage = ui::merge_damage(std::move(damage), width, height);
  }
  std::swap(last_frame_, recorded_);
  last_frame_kept_ = width > 0 && height > 0;
  last_width_ = width;
  last_height_ = height;
  font_uploads_seen_ = system_.font_uploads;
  const bool changed = !damage.empty();
  const bool show = changed || exposed_;
  if (width <= 0 || height <= 0 || (!show && !readback)) return false;

  // Drawn whole: a back buffer that holds no whole picture to add to (after
  // a swap), and a capture, which shows what the window shows whatever the
  // frames before it left; the capture shows only what changed.
  const bool lacking = !parts || !back_buffer_whole_;
  const bool whole = damage.full || readback || lacking;
  glViewport(0, 0, width, height);
  glClearColor(0.094f, 0.090f, 0.114f, 1.0f);
  if (whole) {
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(data);
  } else {
    render_boxes(*data, damage.boxes, height);
  }
  read_back(width, height);
  if (!show) return false;
  const ui::PixelBox all{0, 0, width, height};
  const bool show_all = damage.full || lacking || exposed_;
  exposed_ = false;
  if (parts && present_regions(window_, show_all ? std::span(&all, 1) : std::span(damage.boxes), height)) {
    back_buffer_whole_ = true;
  } else {
    glfwSwapBuffers(window_);
    back_buffer_whole_ = false;
    // The next frame draws it all again, at the size the renderer knows now.
    exposed_ = system_.keeps_back_buffers && resized;
  }
  return changed;
}

bool GlfwWindow::settling_after_picture(ui::Instant now) const {
  return last_shown_ && settle_ > 0 && queue_.empty() && !woken_ && !exposed_ && !repaints_.timers().due(now);
}

std::optional<ui::Instant> GlfwWindow::paced_until(ui::Instant now) const {
  if (!paced_ || !paced_start_ || settling_after_picture(now)) return std::nullopt;
  return *paced_start_ + system_.frame_interval;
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
    std::vector<State::FontEdit> edits = std::move(s.font_edits);
    s.font_edits.clear();
    std::vector<ui::AtlasPatch> patches;
    for (const State::FontEdit& edit : edits) {
      if (edit.whole) {
        edit.whole(s.atlas);
        s.fonts_dirty = true;
        patches.clear();
      } else if (edit.patch) {
        std::vector<ui::AtlasPatch> more = edit.patch(s.atlas);
        std::move(more.begin(), more.end(), std::back_inserter(patches));
      }
    }
    // Glyphs added to the atlas as it is: their rectangles alone.
    if (!s.fonts_dirty) {
      s.upload_font_patches(patches);
      for (auto& [handle, window] : s.windows) window->refresh_fonts();
    }
  }
  if (s.fonts_dirty && !s.windows.empty()) {
    s.fonts_dirty = false;
    s.upload_fonts();
    for (auto& [handle, window] : s.windows) window->refresh_fonts();
  }
  // A wake from another thread is news for every window.
  const auto take_wake = [&s] {
    if (s.wake->woken.exchange(false, std::memory_order_acq_rel))
      for (auto& [handle, window] : s.windows) window->wake();
  };
  take_wake();
  ui::Instant now = s.clock.now();
  bool busy = false;
  std::optional<ui::Instant> deadline;
  const auto wait_until = [&deadline](ui::Instant when) {
    if (!deadline || when < *deadline) deadline = when;
  };
  for (auto& [handle, window] : s.windows) {
    // Peeked, not taken: the frame below takes what is due.
    const auto next = window->next_deadline();
    const bool wanted = window->has_work() || (next && *next <= now);
    const auto paced = window->paced_until(now);
    if (wanted && paced && *paced > now) {
      wait_until(*paced);
    } else if (wanted) {
      busy = true;
    } else if (next) {
      wait_until(*next);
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
    std::optional<std::chrono::microseconds> wait;
    if (deadline) wait = std::chrono::ceil<std::chrono::microseconds>(*deadline - now);
    if (wait_limit && (!wait || *wait_limit < *wait)) wait = *wait_limit;
    // What the start or a burst of work allocated and dropped stays with
    // the allocator unless handed back; only at a long rest, since it walks
    // the heap.
    const bool long_rest = !wait || *wait >= std::chrono::seconds(1);
    const bool drew = s.statistics.frames != s.frames_at_release.value_or(0);
    const bool due = !s.frames_at_release || now - s.released_at >= std::chrono::seconds(5);
    if (long_rest && drew && due && !s.windows.empty()) {
      platform::release_free_memory();
      s.frames_at_release = s.statistics.frames;
      s.released_at = now;
    }
    if (wait) {
      glfwWaitEventsTimeout(std::max(0.0, static_cast<double>(wait->count()) / 1e6));
    } else {
      glfwWaitEvents();
    }
  }
  take_wake();
  now = s.clock.now();
  std::vector<GlfwWindow*> order;
  for (auto& [handle, window] : s.windows) order.push_back(window.get());
  for (GlfwWindow* window : order) window->poll_drag();
  for (GlfwWindow* window : order) {
    // Input that comes sooner waits in the queue for the next refresh.
    const auto paced = window->paced_until(now);
    if ((!paced || *paced <= now) && window->wants_frame(now)) {
      window->draw(frame, now);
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
