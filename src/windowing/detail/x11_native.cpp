/*
 * Reaches past GLFW to Xlib and GLX on GLFW's own connection, for pointer queries, stacking, class
 * hints, partial presents and input events. Once watch_input_events has run, replacement
 * wire-to-event converters call the ones they displaced, then respace key times and queue button
 * reports, which take_button_report hands out one by one. Presenting parts of a back buffer works
 * only after find_region_presentation has found the GLX entry point. Both halves keep their state
 * in file-level variables without locks.
 */
#include "windowing/detail/x11_native.h"

#include <array>
#include <deque>
#include <map>
#include <tuple>

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#define GLFW_EXPOSE_NATIVE_GLX
#include <GLFW/glfw3native.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
// For XESetWireToEvent; it also defines min and max.
#include <X11/Xlibint.h>
#undef min
#undef max

#include <cstdlib>

namespace tavelu::windowing::detail {

namespace {

using CopySubBuffer = void (*)(Display*, GLXDrawable, int, int, int, int);
// Null until find_region_presentation succeeds; while it is null, present_regions returns false
// without touching the server.
CopySubBuffer copy_sub_buffer = nullptr;
// An Xlib error handler gets no argument of the caller's, so the result of a copy travels through
// this flag.
bool copy_refused = false;

// Xlib ignores the value returned here; only the flag tells present_regions about the refusal.
int refuse_copy(Display*, XErrorEvent*) {
  copy_refused = true;
  return 0;
}

struct PointerState {
  ScreenPoint root;
  unsigned int mask = 0;
};

// One round trip fetches position and button mask together, so both describe the same moment. The
// child window and the window-relative position are out parameters Xlib insists on, and are
// dropped.
std::optional<PointerState> query_pointer(GLFWwindow* window) {
  Display* display = glfwGetX11Display();
  if (display == nullptr) return std::nullopt;
  Window root = 0;
  Window child = 0;
  int root_x = 0;
  int root_y = 0;
  int x = 0;
  int y = 0;
  unsigned int mask = 0;
  if (!XQueryPointer(display, glfwGetX11Window(window), &root, &child, &root_x, &root_y, &x, &y, &mask)) {
    return std::nullopt;
  }
  return PointerState{ScreenPoint{root_x, root_y}, mask};
}

using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);

// The converters the watch replaced, called first.
struct Watch {
  Display* display = nullptr;
  WireToEvent key_press = nullptr;
  WireToEvent button_press = nullptr;
  WireToEvent button_release = nullptr;
  std::array<Time, 256> last_press{};
  // By window, X button and press (true) or release.
  std::map<std::tuple<Window, unsigned int, bool>, std::deque<ButtonReport>> buttons;
};
Watch watch;

// Reports nobody takes (another client's window, a lost callback) stop
// piling up here.
constexpr std::size_t kept_reports = 64;

// The spacing carries forward: three presses of a key all stamped 5000 leave as 5000, 5001 and
// 5002, because each is compared with the adjusted time of the one before. A following press
// stamped 5001 then becomes 5003.
Bool key_press_from_wire(Display* display, XEvent* event, xEvent* wire) {
  const Bool kept = watch.key_press(display, event, wire);
  if (kept && event->type == KeyPress) {
    XKeyEvent& key = event->xkey;
    Time& last = watch.last_press[key.keycode & 0xFF];
    // Zero means no press of this keycode has been seen yet. The 2^31 limit leaves a wrapped
    // server clock alone: with a last time of 4294967290 and a new time of 5 the gap is far above
    // the limit, so 5 is kept and becomes the new last time.
    if (last != 0 && key.time <= last && last - key.time < (Time{1} << 31)) key.time = last + 1;
    last = key.time;
  }
  return kept;
}

// Xlib converts an event before the program can read it, so the report is already queued when
// GLFW's callback for that event runs. The event itself passes on unchanged.
Bool button_from_wire(Display* display, XEvent* event, xEvent* wire, WireToEvent previous) {
  const Bool kept = previous(display, event, wire);
  // Xlib discards an event whose converter returns False, so queuing a report for it would leave
  // one that no callback ever takes.
  if (!kept || (event->type != ButtonPress && event->type != ButtonRelease)) return kept;
  const XButtonEvent& button = event->xbutton;
  // Buttons 4 to 7 are the wheel.
  if (button.button >= 4 && button.button <= 7) return kept;
  std::deque<ButtonReport>& reports = watch.buttons[{button.window, button.button, event->type == ButtonPress}];
  // The oldest report gives way, so a queue never holds more than kept_reports entries and the
  // newest ones survive.
  if (reports.size() >= kept_reports) reports.pop_front();
  reports.push_back(ButtonReport{static_cast<std::uint32_t>(button.time), static_cast<float>(button.x),
                                 static_cast<float>(button.y)});
  return kept;
}

Bool button_press_from_wire(Display* display, XEvent* event, xEvent* wire) {
  return button_from_wire(display, event, wire, watch.button_press);
}

Bool button_release_from_wire(Display* display, XEvent* event, xEvent* wire) {
  return button_from_wire(display, event, wire, watch.button_release);
}

// GLFW's button numbers: left, right, middle, then X's 8 and up.
unsigned int x_button(int glfw_button) {
  // X numbers the middle button 2 and the right one 3, the reverse of GLFW's order. From GLFW's 3
  // on, adding 5 skips the wheel's numbers: 3 becomes 8 and 4 becomes 9.
  switch (glfw_button) {
    case GLFW_MOUSE_BUTTON_LEFT: return Button1;
    case GLFW_MOUSE_BUTTON_RIGHT: return Button3;
    case GLFW_MOUSE_BUTTON_MIDDLE: return Button2;
    default: return static_cast<unsigned int>(glfw_button + 5);
  }
}

}  // namespace

void watch_input_events() {
  Display* display = glfwGetX11Display();
  // A second installation on the same connection would get our own converters back as the previous
  // ones, and each would then call itself without end.
  if (display == nullptr || watch.display == display) return;
  watch = Watch{};
  watch.display = display;
  watch.key_press = XESetWireToEvent(display, KeyPress, key_press_from_wire);
  watch.button_press = XESetWireToEvent(display, ButtonPress, button_press_from_wire);
  watch.button_release = XESetWireToEvent(display, ButtonRelease, button_release_from_wire);
}

// Forgetting the display as well lets a later watch_input_events install its converters on a new
// connection, even if that one has the same address.
void stop_watching_input_events() { watch = Watch{}; }

// Each call removes one report, so every button callback has to take its own. If one is skipped,
// its report goes to the next event of the same window, button and direction, and later ones lag
// behind too.
std::optional<ButtonReport> take_button_report(GLFWwindow* window, int glfw_button, bool pressed) {
  if (glfw_button < 0) return std::nullopt;
  const auto found = watch.buttons.find({glfwGetX11Window(window), x_button(glfw_button), pressed});
  if (found == watch.buttons.end() || found->second.empty()) return std::nullopt;
  const ButtonReport report = found->second.front();
  found->second.pop_front();
  return report;
}

std::optional<ScreenPoint> root_pointer(GLFWwindow* window) {
  const std::optional<PointerState> pointer = query_pointer(window);
  if (!pointer) return std::nullopt;
  return pointer->root;
}

std::optional<bool> primary_button_held(GLFWwindow* window) {
  const std::optional<PointerState> pointer = query_pointer(window);
  if (!pointer) return std::nullopt;
  return (pointer->mask & Button1Mask) != 0;
}

void set_owner(GLFWwindow* window, GLFWwindow* owner) {
  Display* display = glfwGetX11Display();
  if (display == nullptr) return;
  const Window own = glfwGetX11Window(window);
  if (owner != nullptr) {
    XSetTransientForHint(display, own, glfwGetX11Window(owner));
  } else {
    XDeleteProperty(display, own, XA_WM_TRANSIENT_FOR);
  }
  XRaiseWindow(display, own);
  // Xlib buffers requests; the flush sends them now instead of at the next event poll.
  XFlush(display);
}

void stack_below(GLFWwindow* window, GLFWwindow* sibling) {
  Display* display = glfwGetX11Display();
  if (display == nullptr) return;
  const Window own = glfwGetX11Window(window);
  if (sibling == nullptr) {
    XRaiseWindow(display, own);
  } else {
    XWindowChanges changes{};
    changes.sibling = glfwGetX11Window(sibling);
    changes.stack_mode = Below;
    // Under a reparenting window manager the two windows may not be siblings on the server, and a
    // plain configure request would then fail with BadMatch. This call turns that failure into a
    // request to the window manager. The sibling field only counts together with a stack mode.
    XReconfigureWMWindow(display, own, DefaultScreen(display), CWSibling | CWStackMode, &changes);
  }
  XFlush(display);
}

std::uint64_t x11_window_id(GLFWwindow* window) { return glfwGetX11Window(window); }

void set_class_hint(GLFWwindow* window, const std::string& name) {
  Display* display = glfwGetX11Display();
  if (display == nullptr || name.empty()) return;
  std::string instance = name;
  if (const char* resource = std::getenv("RESOURCE_NAME"); resource != nullptr && *resource != '\0') instance = resource;
  XClassHint hint;
  hint.res_name = instance.data();
  // XClassHint has non-const fields, but XSetClassHint only reads the strings, and both outlive
  // the call.
  hint.res_class = const_cast<char*>(name.c_str());
  XSetClassHint(display, glfwGetX11Window(window), &hint);
  XFlush(display);
}

bool find_region_presentation() {
  // A failed search is repeated on the next call, while a found pointer is kept for good.
  if (copy_sub_buffer == nullptr && glfwExtensionSupported("GLX_MESA_copy_sub_buffer") == GLFW_TRUE)
    copy_sub_buffer = reinterpret_cast<CopySubBuffer>(glfwGetProcAddress("glXCopySubBufferMESA"));
  return copy_sub_buffer != nullptr;
}

// Boxes are flipped for GL: with a height of 600, a box from y0 10 to y1 30 is copied from y 570,
// 20 pixels high. An empty list counts as success. After a false result some boxes may already be
// on the screen.
bool present_regions(GLFWwindow* window, std::span<const ui::PixelBox> boxes, int height) {
  Display* display = glfwGetX11Display();
  const GLXWindow drawable = glfwGetGLXWindow(window);
  if (copy_sub_buffer == nullptr || display == nullptr || drawable == 0) return false;
  // A back buffer the renderer has not yet seen resized refuses a part
  // beyond it: the error is ours to take, not the end of the program.
  XSync(display, False);
  // The sync above has delivered the errors of earlier requests to the previous handler, so the
  // flag from here on speaks only of the copies.
  copy_refused = false;
  XErrorHandler previous = XSetErrorHandler(refuse_copy);
  // GL's window coordinates start at the bottom-left corner.
  for (const ui::PixelBox& box : boxes)
    copy_sub_buffer(display, drawable, box.x0, height - box.y1, box.x1 - box.x0, box.y1 - box.y0);
  XSync(display, False);
  // The handler is shared by the whole process. It goes back only after the second sync, because
  // errors arrive asynchronously and a late one would otherwise reach the previous handler.
  XSetErrorHandler(previous);
  return !copy_refused;
}

}  // namespace tavelu::windowing::detail
