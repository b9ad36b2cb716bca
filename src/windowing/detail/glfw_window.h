#pragma once
// One GLFW window of the window system: its toolkit context, its input
// queue, its move and resize loop and its frame state. The members are
// defined by job: the record in glfw_window.cpp, the GL set-up in
// glfw_gl_context.cpp, the callbacks in glfw_window_events.cpp, the drags in
// glfw_move_driver.cpp, the cursor in glfw_cursors.cpp and the frame in
// glfw_frame_loop.cpp.

#include <cfloat>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <imgui.h>

#include "ui/frame_clock.h"
#include "ui/frame_damage.h"
#include "ui/input_events.h"
#include "ui/input_queue.h"
#include "ui/toolkit_input.h"
#include "windowing/frame_hit_test.h"
#include "windowing/frame_style.h"
#include "windowing/glfw_window_system.h"
#include "windowing/move_loop.h"
#include "windowing/window_system.h"

struct GLFWwindow;

namespace tavelu::windowing::detail {

class GlfwWindow final : public NativeWindow {
 public:
  GlfwWindow(GlfwWindowSystem::State& system, WindowHandle handle, GLFWwindow* window, ScreenSize minimum_points,
             bool main_minimum);
  ~GlfwWindow() override;

  GlfwWindow(const GlfwWindow&) = delete;
  GlfwWindow& operator=(const GlfwWindow&) = delete;

  GLFWwindow* glfw() const { return window_; }
  bool closing() const { return closing_; }

  // NativeWindow
  WindowHandle handle() const override { return handle_; }
  std::optional<std::uint64_t> native_id() const override;
  void set_title(std::string_view title) override;
  void follow_title_in_class() { class_follows_title_ = true; }
  std::string title() const override { return title_; }
  void minimise() override;
  void maximise() override;
  void restore() override;
  bool maximised() const override { return maximised_; }
  bool minimised() const override;
  bool close_requested() const override;
  void request_close() override;
  void cancel_close() override;
  void close() override { closing_ = true; }

  ScreenRect frame() const override;
  void set_frame(ScreenRect rect) override;
  float content_scale() const override;
  ScreenSize minimum_size() const override;
  void set_minimum_size(ScreenSize points) override;

  void begin_move(float grab_x, float grab_y) override;
  const MoveLoop& move_loop() const override { return move_loop_; }
  std::optional<ScreenPoint> take_drop_point() override { return move_loop_.take_drop_point(); }

  void set_cursor(CursorShape shape) override { cursor_override_ = shape; }

  void request_readback(std::uint64_t token) override {
    readback_tokens_.push_back(token);
    repaints_.request_repaint();
  }
  std::vector<Readback> take_readbacks() override { return std::exchange(readbacks_, {}); }

  ui::RepaintRequests& repaints() override { return repaints_; }
  ImGuiContext* imgui_context() const override { return context_; }
  FrameStyle& frame_style() override { return style_; }
  WindowStyleBits style_bits() const override {
    return {.caption = false, .client_edge = false, .window_edge = false, .resize_frame = true,
            .system_menu = false, .minimize_box = false, .maximize_box = false};
  }
  bool focused() const override;
  void focus() override;
  std::optional<WindowHandle> owner() const override { return owner_; }
  void set_owner(std::optional<WindowHandle> owner) override;
  void stack_below(std::optional<WindowHandle> window) override;
  std::optional<WindowHandle> stacked_below() const override { return below_; }
  void set_frame_pacing(bool paced) override { paced_ = paced; }

  // The loop's questions.
  bool wants_frame(ui::Instant now) {
    const bool due = repaints_.timers().take_due(now);
    return due || has_work();
  }
  std::optional<ui::Instant> next_deadline() const { return repaints_.timers().next(); }
  bool has_work() const { return !queue_.empty() || settle_ > 0 || exposed_ || woken_; }
  // A wake from another thread, whose news the next frame shows much as it
  // shows input.
  void wake() { woken_ = true; }
  // No frame starts before this: one frame per refresh of the display, and
  // the frame that settles a new picture (nothing new to take) at once.
  std::optional<ui::Instant> paced_until(ui::Instant now) const;

  void draw(const FrameCallback& callback, ui::Instant now);

  void start_settling();
  // A move started while another of our windows holds the pointer gets no
  // pointer events of its own: the loop asks where the pointer is.
  bool dragging() const { return drag_ == Drag::move; }
  void poll_drag() {
    if (drag_ == Drag::move) follow_drag();
  }
  void refresh_fonts() { repaints_.request_repaint(); }

 private:
  enum class Drag : std::uint8_t { none, move, resize };

  static GlfwWindow& of(GLFWwindow* window);

  void install_callbacks();

  // Escape ends the loop where it started, with no drop point.
  void cancel_drag();

  void on_key(int key, int scancode, int action, int mods);
  void on_char(unsigned int c);
  void on_button(int button, int action, int mods);
  void on_cursor(double x, double y);
  void on_scroll(double dx, double dy);
  void on_enter(bool entered);
  void on_focus(bool focused);
  void on_moved();

  void start_resize(std::int32_t zone);

  // `ask_button`: without events of its own the loop asks whether the
  // button is still held, and ends when it is not.
  void follow_drag(bool ask_button = true);
  void end_drag(bool escape);

  // The toolkit sees the pointer where the events left it, whether or not
  // the window has the keyboard focus, and not at all during our drags.
  void hide_pointer_during_drags();

  void update_cursor();

  void read_back(int width, int height);
  bool settling_after_picture(ui::Instant now) const;
  // Draws what changed since the last frame into the back buffer and shows
  // it; whether anything new reached the screen.
  bool render(int width, int height);

  ScreenRect system_work_area() const;

  void place(ScreenRect rect);

  void apply_minimum();

  static void apply_frame_style(FrameStyle& style, std::uint32_t rgb, bool dark, bool zoomed) {
    apply_window_frame_style(style, rgb, dark, zoomed);
  }

  GlfwWindowSystem::State& system_;
  WindowHandle handle_;
  GLFWwindow* window_;
  ScreenSize minimum_points_;
  bool main_minimum_ = true;
  ImGuiContext* context_ = nullptr;
  std::string title_;
  bool class_follows_title_ = false;
  ui::TimedRepaints repaints_;
  // Events as they came, handed to the frames one transition at a time;
  // the recorder keeps the held state of those handed out.
  ui::InputQueue queue_;
  ui::ToolkitInput toolkit_;
  ui::InputRecorder input_;
  MoveLoop move_loop_;
  FrameStyle style_;
  Drag drag_ = Drag::none;
  ResizeEdges edges_;
  std::int32_t resize_zone_ = hit_client;
  ScreenRect drag_start_frame_;
  ScreenPoint drag_start_pointer_;
  ScreenRect restore_frame_;
  bool maximised_ = false;
  bool closing_ = false;
  bool exposed_ = true;
  bool woken_ = false;
  int settle_ = 0;
  // The last frame's drawing and what it was drawn over, to draw only what
  // the next one changes.
  ui::FrameRecord last_frame_;
  // This frame's record, swapped with the last one, so both keep their buffers.
  ui::FrameRecord recorded_;
  bool last_frame_kept_ = false;
  // The back buffer holds the whole last picture (it is not swapped).
  bool back_buffer_whole_ = false;
  int last_width_ = 0;
  int last_height_ = 0;
  std::uint64_t texture_changes_seen_ = 0;
  std::uint64_t font_uploads_seen_ = 0;
  std::optional<ui::Instant> paced_start_;
  bool paced_ = true;
  bool last_shown_ = false;
  int layout_frames_ = 0;
  ImVec2 pointer_{-FLT_MAX, -FLT_MAX};
  bool pointer_inside_ = false;
  std::int32_t hover_zone_ = hit_client;
  std::optional<CursorShape> cursor_override_;
  std::optional<CursorShape> shown_cursor_;
  std::vector<std::uint64_t> readback_tokens_;
  std::vector<Readback> readbacks_;
  std::optional<WindowHandle> owner_;
  std::optional<WindowHandle> below_;
};

// The work area of the monitor the window overlaps most.
ScreenRect work_area_of(GLFWwindow* window);
// The modifiers held now, either side of the keyboard.
ui::Modifiers modifiers_of(GLFWwindow* window);

}  // namespace tavelu::windowing::detail
