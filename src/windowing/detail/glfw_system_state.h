#pragma once
// What the GLFW window system keeps: the hidden context that owns the shared
// GL objects, the font atlas and its texture, the waker, our windows by
// handle and in stacking order, the cursors and the loop's state.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <imgui.h>

#include "ui/frame_clock.h"
#include "windowing/cursor_shape.h"
#include "windowing/detail/glfw_window.h"
#include "windowing/gl_textures.h"
#include "windowing/glfw_window_system.h"
#include "windowing/window_stack.h"

struct GLFWcursor;
struct GLFWwindow;

namespace tavelu::windowing {

namespace detail {

struct WakeState {
  std::mutex mutex;
  bool alive = true;
  std::atomic<bool> woken{false};
};

class GlfwWaker final : public ui::Waker {
 public:
  explicit GlfwWaker(std::shared_ptr<WakeState> state) : state_(std::move(state)) {}
  void wake() override;

 private:
  std::shared_ptr<WakeState> state_;
};

}  // namespace detail

struct GlfwWindowSystem::State {
  GLFWwindow* shared = nullptr;  // hidden: owns the GL objects every window shares
  ImFontAtlas atlas;
  ui::SteadyClock clock;
  std::shared_ptr<detail::WakeState> wake = std::make_shared<detail::WakeState>();
  detail::GlfwWaker waker{wake};
  std::unique_ptr<GlTextureRegistry> textures;
  std::map<WindowHandle, std::unique_ptr<detail::GlfwWindow>> windows;
  WindowStack stack;
  WindowHandle next_handle = 1;
  std::map<CursorShape, GLFWcursor*> cursors;
  LoopStatistics statistics;
  // Free heap goes back to the system at a long rest after frames were
  // drawn, at most once in a while: the frames drawn then, and when.
  std::optional<std::uint64_t> frames_at_release;
  ui::Instant released_at{};
  bool stopping = false;
  std::optional<WindowHandle> main;
  bool fonts_dirty = false;
  // Edits of the atlas in the order asked: a whole one builds it again, a
  // patch adds glyphs to the one built.
  struct FontEdit {
    std::function<void(ImFontAtlas&)> whole;
    std::function<std::vector<ui::AtlasPatch>(ImFontAtlas&)> patch;
  };
  std::vector<FontEdit> font_edits;
  // The atlas as one texture every window draws with (one channel, its
  // coverage; the windows' own renderers keep none): a GL texture name.
  unsigned int font_texture = 0;
  // Counts the atlas's uploads: a window that kept its picture draws it
  // whole after one.
  std::uint64_t font_uploads = 0;
  // Whether a window may show parts of its back buffer and keep the rest:
  // it then draws only what changed.
  bool keeps_back_buffers = false;
  // The display's refresh: a window shows at most one new picture in it.
  std::chrono::microseconds frame_interval{16667};

  GLFWcursor* cursor(CursorShape shape);
  void restack(detail::GlfwWindow& window);
  void upload_fonts();
  void upload_font_patches(const std::vector<ui::AtlasPatch>& patches);
  void use_font_texture();
  // Whether an edit that builds the atlas again waits: a frame drawn now
  // drew with fonts about to go.
  bool whole_font_edit_pending() const;
};

}  // namespace tavelu::windowing
