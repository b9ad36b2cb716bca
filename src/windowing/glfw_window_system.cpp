#include "windowing/glfw_window_system.h"

#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>

#include "platform/child_process.h"
#include "ui/input_queue.h"
#include "ui/toolkit_input.h"
#include "ui/widgets/widget_style.h"
#include "windowing/detail/cursor_images.h"
#include "windowing/detail/x11_native.h"
#include "windowing/frame_hit_test.h"
#include "windowing/gl_textures.h"
#include "windowing/key_mapping.h"
#include "windowing/selection_clipboard.h"
#include "windowing/x11_selection.h"
#include "windowing/xinput_pen_source.h"
#include "windowing/zenity_dialogs.h"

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

ui::Modifiers modifiers_of(GLFWwindow* window) {
  const auto down = [&](int a, int b) {
    return glfwGetKey(window, a) == GLFW_PRESS || glfwGetKey(window, b) == GLFW_PRESS;
  };
  return {.ctrl = down(GLFW_KEY_LEFT_CONTROL, GLFW_KEY_RIGHT_CONTROL),
          .shift = down(GLFW_KEY_LEFT_SHIFT, GLFW_KEY_RIGHT_SHIFT),
          .alt = down(GLFW_KEY_LEFT_ALT, GLFW_KEY_RIGHT_ALT)};
}

std::string utf8(unsigned int c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x110000) {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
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

// Makes a window's toolkit context current for a forwarded callback and
// puts the previous one back.
class ContextScope {
 public:
  explicit ContextScope(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) {
    ImGui::SetCurrentContext(context);
  }
  ~ContextScope() { ImGui::SetCurrentContext(previous_); }
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;

 private:
  ImGuiContext* previous_;
};

struct WakeState {
  std::mutex mutex;
  bool alive = true;
  std::atomic<bool> woken{false};
};

class GlfwWaker final : public ui::Waker {
 public:
  explicit GlfwWaker(std::shared_ptr<WakeState> state) : state_(std::move(state)) {}
  void wake() override {
    state_->woken.store(true, std::memory_order_release);
    std::lock_guard lock(state_->mutex);
    if (state_->alive) glfwPostEmptyEvent();
  }

 private:
  std::shared_ptr<WakeState> state_;
};

class GlfwWindow;

}  // namespace

struct GlfwWindowSystem::State {
  GLFWwindow* shared = nullptr;  // hidden: owns the GL objects every window shares
  ImFontAtlas atlas;
  ui::SteadyClock clock;
  std::shared_ptr<WakeState> wake = std::make_shared<WakeState>();
  GlfwWaker waker{wake};
  std::unique_ptr<GlTextureRegistry> textures;
  std::map<WindowHandle, std::unique_ptr<GlfwWindow>> windows;
  WindowStack stack;
  WindowHandle next_handle = 1;
  std::map<CursorShape, GLFWcursor*> cursors;
  LoopStatistics statistics;
  bool stopping = false;
  std::optional<WindowHandle> main;
  bool fonts_dirty = false;
  std::vector<std::function<void(ImFontAtlas&)>> font_edits;
  // The atlas as one texture every window draws with (one channel, its
  // coverage; the windows' own renderers keep none).
  GLuint font_texture = 0;

  GLFWcursor* cursor(CursorShape shape);
  void restack(GlfwWindow& window);
  void upload_fonts();
  void use_font_texture();
};

namespace {

class GlfwWindow final : public NativeWindow {
 public:
  GlfwWindow(GlfwWindowSystem::State& system, WindowHandle handle, GLFWwindow* window, ScreenSize minimum_points,
             bool main_minimum)
      : system_(system),
        handle_(handle),
        window_(window),
        minimum_points_(minimum_points),
        main_minimum_(main_minimum),
        repaints_(system.clock) {
    glfwSetWindowUserPointer(window_, this);
    context_ = ImGui::CreateContext(&system_.atlas);
    ContextScope scope(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // The cursor is ours to choose (edges, move loop, tool cursors).
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    glfwMakeContextCurrent(window_);
    ImGui_ImplGlfw_InitForOpenGL(window_, false);
    // Our callbacks feed the toolkit (ui/toolkit_input.h), keys by our names.
    ui::ToolkitInput::map_keys(io);
    ImGui_ImplOpenGL3_Init("#version 330");
    // The renderer makes a font texture of its own with its other objects;
    // the shared one takes its place.
    ImGui_ImplOpenGL3_CreateDeviceObjects();
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    system_.use_font_texture();
    install_callbacks();
    apply_minimum();
    apply_frame_style(style_, initial_border_rgb, true, false);
  }

  ~GlfwWindow() override {
    glfwMakeContextCurrent(window_);
    {
      ContextScope scope(context_);
      ImGui_ImplOpenGL3_Shutdown();
      ImGui_ImplGlfw_Shutdown();
    }
    ImGui::DestroyContext(context_);
    glfwDestroyWindow(window_);
  }

  GlfwWindow(const GlfwWindow&) = delete;
  GlfwWindow& operator=(const GlfwWindow&) = delete;

  GLFWwindow* glfw() const { return window_; }
  bool closing() const { return closing_; }

  // NativeWindow
  WindowHandle handle() const override { return handle_; }
  std::optional<std::uint64_t> native_id() const override { return detail::x11_window_id(window_); }
  void set_title(std::string_view title) override {
    if (title == title_) return;
    title_ = std::string(title);
    glfwSetWindowTitle(window_, title_.c_str());
    if (class_follows_title_) detail::set_class_hint(window_, title_);
  }
  void follow_title_in_class() { class_follows_title_ = true; }
  std::string title() const override { return title_; }
  void minimise() override { glfwIconifyWindow(window_); }
  void maximise() override {
    if (maximised_) return;
    restore_frame_ = frame();
    maximised_ = true;
    place(system_work_area());
    set_window_backdrop(style_, true);
  }
  void restore() override {
    if (glfwGetWindowAttrib(window_, GLFW_ICONIFIED) != 0) glfwRestoreWindow(window_);
    if (!maximised_) return;
    maximised_ = false;
    place(restore_frame_);
    set_window_backdrop(style_, false);
  }
  bool maximised() const override { return maximised_; }
  bool minimised() const override { return glfwGetWindowAttrib(window_, GLFW_ICONIFIED) != 0; }
  bool close_requested() const override { return glfwWindowShouldClose(window_) != 0; }
  void request_close() override {
    glfwSetWindowShouldClose(window_, GLFW_TRUE);
    repaints_.request_repaint();
  }
  void cancel_close() override { glfwSetWindowShouldClose(window_, GLFW_FALSE); }
  void close() override { closing_ = true; }

  ScreenRect frame() const override {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    glfwGetWindowPos(window_, &x, &y);
    glfwGetWindowSize(window_, &w, &h);
    return {x, y, w, h};
  }
  void set_frame(ScreenRect rect) override {
    const ScreenSize least = minimum_size();
    rect.width = std::max(rect.width, least.width);
    rect.height = std::max(rect.height, least.height);
    place(rect);
  }
  float content_scale() const override {
    float x = 1;
    float y = 1;
    glfwGetWindowContentScale(window_, &x, &y);
    return x > 0 && std::isfinite(x) ? x : 1.0f;
  }
  ScreenSize minimum_size() const override {
    return main_minimum_ ? minimum_window_size(content_scale(), minimum_points_)
                         : scaled_window_size(content_scale(), minimum_points_);
  }
  void set_minimum_size(ScreenSize points) override {
    if (points == minimum_points_) return;
    minimum_points_ = points;
    apply_minimum();
    const ScreenRect now = frame();
    const ScreenSize least = minimum_size();
    if (now.width < least.width || now.height < least.height) set_frame(now);
  }

  void begin_move(float grab_x, float grab_y) override {
    if (maximised_ || drag_ != Drag::none) return;
    move_loop_.set_grab_offset(grab_x, grab_y);
    move_loop_.enter();
    drag_ = Drag::move;
    drag_start_frame_ = frame();
    repaints_.request_repaint();
  }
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
  bool focused() const override { return glfwGetWindowAttrib(window_, GLFW_FOCUSED) != 0; }
  void focus() override {
    glfwShowWindow(window_);
    glfwFocusWindow(window_);
  }
  std::optional<WindowHandle> owner() const override { return owner_; }
  void set_owner(std::optional<WindowHandle> owner) override;

  // The loop's questions.
  bool wants_frame(ui::Instant now) {
    const bool due = repaints_.timers().take_due(now);
    return due || !queue_.empty() || settle_ > 0 || exposed_;
  }
  std::optional<ui::Instant> next_deadline() const { return repaints_.timers().next(); }
  bool has_work() const { return !queue_.empty() || settle_ > 0 || exposed_; }

  // `woken`: drawn for a wake from another thread, whose news the frame
  // shows much as it shows input.
  void draw(const FrameCallback& callback, bool woken) {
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

  void start_settling() { settle_ = settle_frames_at_start; }
  // A move started while another of our windows holds the pointer gets no
  // pointer events of its own: the loop asks where the pointer is.
  bool dragging() const { return drag_ == Drag::move; }
  void poll_drag() {
    if (drag_ == Drag::move) follow_drag();
  }
  void refresh_fonts() { repaints_.request_repaint(); }

 private:
  enum class Drag : std::uint8_t { none, move, resize };

  static GlfwWindow& of(GLFWwindow* window) { return *static_cast<GlfwWindow*>(glfwGetWindowUserPointer(window)); }

  void install_callbacks() {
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

  // Escape ends the loop where it started, with no drop point.
  void cancel_drag() {
    move_loop_.cancel();
    place(drag_start_frame_);
    end_drag(true);
  }

  void on_key(int key, int scancode, int action, int mods) {
    if (key == GLFW_KEY_ESCAPE && action == GLFW_PRESS && drag_ != Drag::none) {
      cancel_drag();
      return;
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

  void on_char(unsigned int c) { queue_.push(ui::TextEvent{utf8(c)}); }

  void on_button(int button, int action, int mods) {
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

  void on_cursor(double x, double y) {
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

  void on_scroll(double dx, double dy) {
    queue_.push(ui::WheelEvent{static_cast<float>(dx), static_cast<float>(dy), modifiers_of(window_)});
  }

  void on_enter(bool entered) {
    if (!entered && drag_ == Drag::none) {
      pointer_inside_ = false;
      hover_zone_ = hit_client;
      queue_.push(ui::PointerGone{});
    }
  }

  void on_focus(bool focused) {
    if (focused) system_.stack.raise(handle_);
    queue_.push(ui::FocusEvent{focused});
  }

  void on_moved() {
    system_.restack(*this);
    exposed_ = true;
  }

  void start_resize(std::int32_t zone) {
    drag_ = Drag::resize;
    edges_ = resize_edges(zone);
    resize_zone_ = zone;
    drag_start_frame_ = frame();
    drag_start_pointer_ = detail::root_pointer(window_).value_or(ScreenPoint{});
    // A resize is a loop too: it never moves the window, so it never drops.
    move_loop_.enter();
    exposed_ = true;
  }

  // `ask_button`: without events of its own the loop asks whether the
  // button is still held, and ends when it is not.
  void follow_drag(bool ask_button = true) {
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

  void end_drag(bool escape) {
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

  // The toolkit sees the pointer where the events left it, whether or not
  // the window has the keyboard focus, and not at all during our drags.
  void hide_pointer_during_drags() {
    if (drag_ == Drag::none) return;
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    io.MouseDown[0] = false;
  }

  void update_cursor() {
    CursorShape shape = cursor_for_imgui(ImGui::GetMouseCursor());
    if (cursor_override_) shape = *cursor_override_;
    if (drag_ == Drag::resize) {
      shape = cursor_for_zone(resize_zone_);
    } else if (hover_zone_ >= hit_left) {
      shape = cursor_for_zone(hover_zone_);
    }
    if (shape == shown_cursor_) return;
    shown_cursor_ = shape;
    if (shape == CursorShape::hidden) {
      glfwSetInputMode(window_, GLFW_CURSOR, GLFW_CURSOR_HIDDEN);
      return;
    }
    glfwSetInputMode(window_, GLFW_CURSOR, GLFW_CURSOR_NORMAL);
    glfwSetCursor(window_, system_.cursor(shape));
  }

  void read_back(int width, int height) {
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

  ScreenRect system_work_area() const;

  void place(ScreenRect rect) {
    glfwSetWindowPos(window_, rect.x, rect.y);
    glfwSetWindowSize(window_, std::max(1, rect.width), std::max(1, rect.height));
    exposed_ = true;
  }

  void apply_minimum() {
    const ScreenSize least = minimum_size();
    glfwSetWindowSizeLimits(window_, least.width, least.height, GLFW_DONT_CARE, GLFW_DONT_CARE);
  }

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
  int settle_ = 0;
  int layout_frames_ = 0;
  ImVec2 pointer_{-FLT_MAX, -FLT_MAX};
  bool pointer_inside_ = false;
  std::int32_t hover_zone_ = hit_client;
  std::optional<CursorShape> cursor_override_;
  std::optional<CursorShape> shown_cursor_;
  std::vector<std::uint64_t> readback_tokens_;
  std::vector<Readback> readbacks_;
  std::optional<WindowHandle> owner_;
};

void GlfwWindow::set_owner(std::optional<WindowHandle> owner) {
  if (owner == owner_ || owner == handle_) return;
  GLFWwindow* over = nullptr;
  if (owner) {
    const auto found = system_.windows.find(*owner);
    if (found == system_.windows.end()) return;
    over = found->second->glfw();
  }
  owner_ = owner;
  detail::set_owner(window_, over);
}

ScreenRect work_area_of(GLFWwindow* window) {
  int count = 0;
  GLFWmonitor** monitors = glfwGetMonitors(&count);
  int wx = 0;
  int wy = 0;
  int ww = 0;
  int wh = 0;
  glfwGetWindowPos(window, &wx, &wy);
  glfwGetWindowSize(window, &ww, &wh);
  ScreenRect best{0, 0, 0, 0};
  std::int64_t best_overlap = -1;
  for (int i = 0; i < count; ++i) {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    glfwGetMonitorWorkarea(monitors[i], &x, &y, &w, &h);
    const std::int64_t ox = std::max(0, std::min(wx + ww, x + w) - std::max(wx, x));
    const std::int64_t oy = std::max(0, std::min(wy + wh, y + h) - std::max(wy, y));
    if (ox * oy > best_overlap) {
      best_overlap = ox * oy;
      best = {x, y, w, h};
    }
  }
  return best;
}

ScreenRect GlfwWindow::system_work_area() const { return work_area_of(window_); }

}  // namespace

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
    case CursorShape::hidden: break;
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

void GlfwWindowSystem::State::use_font_texture() {
  atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(font_texture)));
  // A renderer's upload leaves a four-channel copy of the atlas behind.
  if (atlas.TexPixelsRGBA32 != nullptr) {
    ImGui::MemFree(atlas.TexPixelsRGBA32);
    atlas.TexPixelsRGBA32 = nullptr;
  }
}

// Builds the atlas when it changed and uploads its coverage, drawn as white
// of that alpha; the font files it was built from are let go (the baked
// glyphs need them no more).
void GlfwWindowSystem::State::upload_fonts() {
  if (glfwGetCurrentContext() == nullptr) glfwMakeContextCurrent(shared);
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
  if (font_texture == 0) glGenTextures(1, &font_texture);
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  glBindTexture(GL_TEXTURE_2D, font_texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
  use_font_texture();
  atlas.ClearInputData();
}

void GlfwWindowSystem::State::restack(GlfwWindow& window) {
  stack.put(StackedWindow{.handle = window.handle(),
                          .frame = window.frame(),
                          .visible = glfwGetWindowAttrib(window.glfw(), GLFW_VISIBLE) != 0,
                          .minimised = window.minimised(),
                          .click_through = false});
}

Result<std::unique_ptr<GlfwWindowSystem>, std::string> GlfwWindowSystem::create() {
  glfwInitHint(GLFW_JOYSTICK_HAT_BUTTONS, GLFW_FALSE);
  if (glfwInit() != GLFW_TRUE) {
    const char* description = nullptr;
    glfwGetError(&description);
    return fail(std::string("The window system could not start: ") +
                (description != nullptr ? description : "no display"));
  }
  detail::watch_input_events();
  auto state = std::make_unique<State>();
  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  state->shared = glfwCreateWindow(1, 1, "TaVeLu shared", nullptr, nullptr);
  if (state->shared == nullptr) {
    const char* description = nullptr;
    glfwGetError(&description);
    detail::stop_watching_input_events();
    glfwTerminate();
    return fail(std::string("OpenGL 3.3 is not available: ") + (description != nullptr ? description : "unknown"));
  }
  GLFWwindow* shared = state->shared;
  state->textures = std::make_unique<GlTextureRegistry>([shared] {
    if (glfwGetCurrentContext() == nullptr) glfwMakeContextCurrent(shared);
  });
  state->atlas.AddFontDefault();
  glfwMakeContextCurrent(shared);
  state->upload_fonts();
  glfwMakeContextCurrent(nullptr);
  return std::unique_ptr<GlfwWindowSystem>(new GlfwWindowSystem(std::move(state)));
}

GlfwWindowSystem::GlfwWindowSystem(std::unique_ptr<State> state) : state_(std::move(state)) {}

GlfwWindowSystem::~GlfwWindowSystem() {
  state_->windows.clear();
  glfwMakeContextCurrent(state_->shared);
  state_->textures->release_all();
  if (state_->font_texture != 0) glDeleteTextures(1, &state_->font_texture);
  for (auto& [shape, cursor] : state_->cursors) {
    if (cursor != nullptr) glfwDestroyCursor(cursor);
  }
  {
    std::lock_guard lock(state_->wake->mutex);
    state_->wake->alive = false;
  }
  glfwDestroyWindow(state_->shared);
  detail::stop_watching_input_events();
  glfwTerminate();
}

NativeWindow* GlfwWindowSystem::open_window(const WindowOptions& options) {
  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_DECORATED, GLFW_FALSE);
  glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  glfwWindowHint(GLFW_FOCUS_ON_SHOW, options.activate ? GLFW_TRUE : GLFW_FALSE);
  GLFWwindow* window = glfwCreateWindow(std::max(1, options.inner_size.width), std::max(1, options.inner_size.height),
                                        options.title.c_str(), nullptr, state_->shared);
  if (window == nullptr) return nullptr;
  if (options.position) glfwSetWindowPos(window, options.position->x, options.position->y);
  glfwMakeContextCurrent(window);
  // Each window draws on demand; none waits for another's vertical blank.
  glfwSwapInterval(0);
  const WindowHandle handle = state_->next_handle++;
  auto made = std::make_unique<GlfwWindow>(*state_, handle, window, options.minimum_size,
                                           options.main_window_minimum);
  if (options.class_follows_title) made->follow_title_in_class();
  made->set_title(options.title);
  GlfwWindow* raw = made.get();
  state_->windows.emplace(handle, std::move(made));
  if (options.owner) raw->set_owner(*options.owner);
  if (options.visible) glfwShowWindow(window);
  raw->start_settling();
  state_->restack(*raw);
  return raw;
}

NativeWindow* GlfwWindowSystem::find_window(WindowHandle handle) {
  const auto found = state_->windows.find(handle);
  return found == state_->windows.end() ? nullptr : found->second.get();
}

std::vector<NativeWindow*> GlfwWindowSystem::windows() {
  std::vector<NativeWindow*> list;
  for (auto& [handle, window] : state_->windows) list.push_back(window.get());
  return list;
}

std::optional<WindowHandle> GlfwWindowSystem::window_under_point(ScreenPoint point,
                                                                 std::optional<WindowHandle> exclude) {
  for (auto& [handle, window] : state_->windows) state_->restack(*window);
  return state_->stack.window_under_point(point, exclude);
}

ScreenRect GlfwWindowSystem::work_area(WindowHandle handle) {
  const auto found = state_->windows.find(handle);
  if (found == state_->windows.end()) return {};
  return work_area_of(found->second->glfw());
}

ui::TextureRegistry& GlfwWindowSystem::textures() { return *state_->textures; }
ui::Waker& GlfwWindowSystem::waker() { return state_->waker; }
const ui::Clock& GlfwWindowSystem::clock() const { return state_->clock; }
const LoopStatistics& GlfwWindowSystem::statistics() const { return state_->statistics; }
ImFontAtlas& GlfwWindowSystem::fonts() { return state_->atlas; }
void GlfwWindowSystem::fonts_changed() { state_->fonts_dirty = true; }
void GlfwWindowSystem::edit_fonts(std::function<void(ImFontAtlas&)> edit) {
  state_->font_edits.push_back(std::move(edit));
}
void GlfwWindowSystem::stop() { state_->stopping = true; }

Result<std::unique_ptr<PenSource>, std::string> GlfwWindowSystem::open_pen_source(NativeWindow& window) {
  const std::optional<std::uint64_t> id = window.native_id();
  if (!id) return fail(std::string("The window has no X11 id for pen input"));
  return open_xinput_pen_source(*id, waker());
}

Result<std::unique_ptr<platform::SystemClipboardService>, std::string> GlfwWindowSystem::open_system_clipboard(
    ClipboardPngCodec& png) {
  auto transport = open_x11_selection();
  if (!transport.ok()) return fail(std::move(transport).error());
  return std::unique_ptr<platform::SystemClipboardService>(
      std::make_unique<SelectionClipboard>(std::move(transport).value(), png));
}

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

std::unique_ptr<DialogService> GlfwWindowSystem::make_dialogs(DialogService* scripted) {
  std::unique_ptr<ZenityDialogs> zenity;
  if (const auto program = platform::find_program_on_path("zenity")) {
    zenity = std::make_unique<ZenityDialogs>(
        program->string(), system_zenity_runner(),
        [this](std::optional<WindowHandle> owner) -> NativeOwner {
          if (!owner) return std::nullopt;
          NativeWindow* window = find_window(*owner);
          return window != nullptr ? window->native_id() : std::nullopt;
        },
        [](const std::filesystem::path& path) {
          std::error_code code;
          return std::filesystem::exists(std::filesystem::symlink_status(path, code));
        },
        &state_->waker);
  }
  return std::make_unique<SystemDialogs>(std::move(zenity), scripted);
}

}  // namespace tavelu::windowing
