#pragma once
// The window system on GLFW, X11 and OpenGL 3.3: undecorated windows whose
// edges and move loop are ours, one hidden GL context whose objects every
// window shares, one Dear ImGui context per window over one font atlas, GL
// textures by name, back-buffer readback, cursors, and a frame loop that
// sleeps until input, a repaint deadline or a wake from another thread.
// Everything but the waker runs on the thread that created it.

#include <functional>
#include <memory>
#include <string>

#include "common/result.h"
#include "windowing/dialogs.h"
#include "windowing/window_system.h"

struct ImFontAtlas;

namespace tavelu::windowing {

// One frame of one window, between the toolkit's new frame and its render;
// the window's Dear ImGui context is current.
using FrameCallback = std::function<void(NativeWindow& window, const ui::FrameInput& input)>;

struct LoopStatistics {
  std::uint64_t frames = 0;  // frames drawn, all windows
  std::uint64_t waits = 0;   // times the loop slept
};

class GlfwWindowSystem final : public WindowSystem {
 public:
  // Fails with a message when there is no display or no OpenGL 3.3.
  static Result<std::unique_ptr<GlfwWindowSystem>, std::string> create();
  ~GlfwWindowSystem() override;
  GlfwWindowSystem(const GlfwWindowSystem&) = delete;
  GlfwWindowSystem& operator=(const GlfwWindowSystem&) = delete;

  NativeWindow* open_window(const WindowOptions& options) override;
  NativeWindow* find_window(WindowHandle handle) override;
  std::vector<NativeWindow*> windows() override;
  std::optional<WindowHandle> window_under_point(ScreenPoint point, std::optional<WindowHandle> exclude) override;
  ScreenRect work_area(WindowHandle handle) override;
  ui::TextureRegistry& textures() override;
  ui::Waker& waker() override;
  const ui::Clock& clock() const override;
  void edit_fonts(std::function<void(ImFontAtlas&)> edit) override;
  void patch_fonts(std::function<std::vector<ui::AtlasPatch>(ImFontAtlas&)> patch) override;
  // XInput2 on the window's own connection.
  Result<std::unique_ptr<PenSource>, std::string> open_pen_source(NativeWindow& window) override;
  // The CLIPBOARD selection on a hidden window of its own connection.
  Result<std::unique_ptr<platform::SystemClipboardService>, std::string> open_system_clipboard(
      ClipboardPngCodec& png) override;

  // Runs frames until no window is left or `stop` is called; with `main`,
  // also once that window has closed (no other window draws after it).
  void run(const FrameCallback& frame, std::optional<WindowHandle> main = std::nullopt);
  // One turn of the loop: waits (at most until `wait_limit` when given),
  // then draws the windows that have something to show.
  void run_once(const FrameCallback& frame, std::optional<ui::Milliseconds> wait_limit = std::nullopt);
  void stop();
  const LoopStatistics& statistics() const;

  // The font atlas all windows share. Change it between frames only (the
  // toolkit locks it during a frame); `fonts_changed` then uploads it again.
  ImFontAtlas& fonts();
  void fonts_changed();

  // Zenity when it is on the path, else `scripted` while it has answers.
  std::unique_ptr<DialogService> make_dialogs(DialogService* scripted);

  struct State;

 private:
  explicit GlfwWindowSystem(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace tavelu::windowing
