#pragma once
// The window system as the App and the docking code see it: our windows
// without system frames (title, minimise, maximise to the work area,
// restore, close requests, the move loop), their content scale and cursors,
// back-buffer readback for captures, repaint requests, the textures every
// window shares, which of our windows lies under a screen point, a window's
// pen reports and the system clipboard. The GLFW implementation and the
// test double both stand behind it; nothing here names GLFW, GL or X11.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "platform/system_clipboard.h"
#include "ui/fonts/font_sources.h"
#include "ui/frame_clock.h"
#include "ui/input_events.h"
#include "ui/texture_registry.h"
#include "windowing/cursor_shape.h"
#include "windowing/frame_style.h"
#include "windowing/move_loop.h"
#include "windowing/pen_source.h"
#include "windowing/screen_geometry.h"
#include "windowing/window_stack.h"

struct ImGuiContext;
struct ImFontAtlas;

namespace tavelu::windowing {

class ClipboardPngCodec;

// One back-buffer image of a window: rows top down, RGBA8, as drawn at the
// end of the frame after the request.
struct Readback {
  std::uint64_t token = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
};

struct WindowOptions {
  std::string title;
  ScreenSize inner_size{1360, 920};  // logical points
  ScreenSize minimum_size{960, 680};  // logical points
  std::optional<ScreenPoint> position = std::nullopt;  // screen pixels
  bool visible = true;
  // The window that owns this one (kept above it by the window manager).
  std::optional<WindowHandle> owner = std::nullopt;
  // Whether the window takes the keyboard focus when it is shown.
  bool activate = true;
  // Whether the least size is at least the main window's (900 × 600
  // points); a floating panel's window only keeps `minimum_size`.
  bool main_window_minimum = true;
  // Whether WM_CLASS names the window by its title as the title changes
  // (a floating panel's window); otherwise it keeps its first title's.
  bool class_follows_title = false;
};

class NativeWindow {
 public:
  virtual ~NativeWindow() = default;

  virtual WindowHandle handle() const = 0;
  // The X11 window id, for dialogs that attach to it; absent in doubles.
  virtual std::optional<std::uint64_t> native_id() const = 0;

  virtual void set_title(std::string_view title) = 0;
  virtual std::string title() const = 0;
  virtual void minimise() = 0;
  // Fills the work area of the window's monitor; restore gives the old place back.
  virtual void maximise() = 0;
  virtual void restore() = 0;
  virtual bool maximised() const = 0;
  virtual bool minimised() const = 0;

  // Close requests: the user's (the window manager's close) or ours. The App
  // answers them each frame: `cancel_close` keeps the window, `close` ends it.
  virtual bool close_requested() const = 0;
  virtual void request_close() = 0;
  virtual void cancel_close() = 0;
  virtual void close() = 0;

  // Outer rectangle on the screen, physical pixels (there is no frame, so
  // it is the content's too).
  virtual ScreenRect frame() const = 0;
  virtual void set_frame(ScreenRect frame) = 0;
  virtual float content_scale() const = 0;
  virtual ScreenSize minimum_size() const = 0;
  // The least inner size in logical points (the window grows to it).
  virtual void set_minimum_size(ScreenSize points) = 0;

  // Starts a move of the window by the pointer, held `grab_x`, `grab_y`
  // physical pixels from its top-left corner (the grab offset); the move
  // follows the pointer until the button is released (or Escape cancels it).
  virtual void begin_move(float grab_x, float grab_y) = 0;
  virtual const MoveLoop& move_loop() const = 0;
  virtual std::optional<ScreenPoint> take_drop_point() = 0;

  virtual void set_cursor(CursorShape shape) = 0;

  // The back buffer of the next frame drawn, delivered by `take_readbacks`.
  virtual void request_readback(std::uint64_t token) = 0;
  virtual std::vector<Readback> take_readbacks() = 0;

  virtual ui::RepaintRequests& repaints() = 0;
  // Whether frames wait for the display's refresh (one frame per refresh,
  // the default); frames no one watches as they come need not.
  virtual void set_frame_pacing(bool paced) = 0;
  // The window's own Dear ImGui context (one per window, one font atlas).
  virtual ImGuiContext* imgui_context() const = 0;

  virtual FrameStyle& frame_style() = 0;
  virtual WindowStyleBits style_bits() const = 0;

  // Whether the window has the keyboard focus; `focus` raises the window
  // and gives it the focus.
  virtual bool focused() const = 0;
  virtual void focus() = 0;
  // The window this one is kept above (none: a top-level window of its
  // own). Setting it raises the window without activating it.
  virtual std::optional<WindowHandle> owner() const = 0;
  virtual void set_owner(std::optional<WindowHandle> owner) = 0;
  // While set, the window lies directly below `window` (another of ours),
  // out of the way of what that one shows above everything else; none puts
  // it back on top, above its owner. Neither activates it.
  virtual void stack_below(std::optional<WindowHandle> window) = 0;
  virtual std::optional<WindowHandle> stacked_below() const = 0;
};

// The move loop as the docking code reads it each frame.
// Whether the window's move or resize loop runs.
inline bool bridged_window_flag(const NativeWindow& window) { return window.move_loop().in_loop(); }
// Where the cursor is while the window moves (absent unless it moved and was not cancelled).
inline std::optional<ScreenPoint> window_drag_position(const NativeWindow& window) {
  return window.move_loop().drag_position();
}
// The screen point where the last uncancelled move ended, once.
inline std::optional<ScreenPoint> take_window_drop_point(NativeWindow& window) { return window.take_drop_point(); }
// The window's dots per inch: 96 at scale 1.
inline std::uint32_t window_dpi(const NativeWindow& window) {
  const std::int32_t dpi = round_to_pixels(96.0 * static_cast<double>(window.content_scale()));
  return dpi > 0 ? static_cast<std::uint32_t>(dpi) : 96u;
}

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // Null when the window could not be made (the caller falls back to
  // showing its content inside the main window).
  virtual NativeWindow* open_window(const WindowOptions& options) = 0;
  virtual NativeWindow* find_window(WindowHandle handle) = 0;
  virtual std::vector<NativeWindow*> windows() = 0;

  // Our topmost window at the point other than `exclude`, or the first one
  // below `exclude` that holds the point.
  virtual std::optional<WindowHandle> window_under_point(ScreenPoint point, std::optional<WindowHandle> exclude) = 0;
  // The work area of the monitor that holds most of the window.
  virtual ScreenRect work_area(WindowHandle handle) = 0;

  virtual ui::TextureRegistry& textures() = 0;
  virtual ui::Waker& waker() = 0;
  virtual const ui::Clock& clock() const = 0;
  // Runs `edit` on the font atlas every window shares before the next
  // frames (the toolkit locks the atlas during a frame), then uploads it
  // again. A frame drawn while such an edit waits is not shown: the next,
  // drawn at once, shows what it drew with the new fonts. A system without
  // a shared atlas drops the edit.
  virtual void edit_fonts(std::function<void(ImFontAtlas&)> edit) { (void)edit; }
  // The same for an edit that adds glyphs to the atlas as it is: it
  // returns the rectangles of the texture it changed, uploaded alone.
  virtual void patch_fonts(std::function<std::vector<ui::AtlasPatch>(ImFontAtlas&)> patch) { (void)patch; }

  // The pen reports of one of our windows, pumped on this thread. Null when
  // this system has no pen input at all; a failure says why a pen could
  // not be had (the mouse paints all the same).
  virtual Result<std::unique_ptr<PenSource>, std::string> open_pen_source(NativeWindow& window) {
    (void)window;
    return std::unique_ptr<PenSource>();
  }
  // The system clipboard, owned by the calling thread from now on, encoding
  // and decoding PNG through `png` (which must outlive it). Null when this
  // system has none; a failure says why it could not be had.
  virtual Result<std::unique_ptr<platform::SystemClipboardService>, std::string> open_system_clipboard(
      ClipboardPngCodec& png) {
    (void)png;
    return std::unique_ptr<platform::SystemClipboardService>();
  }
};

}  // namespace tavelu::windowing
