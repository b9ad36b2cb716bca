#pragma once
// Pen reports from XInput2 on one of our windows, read on a connection of
// the source's own, so GLFW's event loop and its mouse input are untouched:
// only the pen devices (slave pointers) are selected on the window. The tip
// (button 1) gives down, move and up, other motion hover; the pressure axis
// is scaled to 0..1024; an eraser is its own device; the event time is the
// server's milliseconds. The window losing the keyboard focus cancels, the
// pen leaving it gives leave. Devices plugged in later are picked up.
//
// A small thread watches the connection and wakes the GUI loop when events
// wait; the events themselves are read by `pump`, on the GUI thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/result.h"
#include "ui/frame_clock.h"
#include "windowing/pen_source.h"

namespace tavelu::windowing {

enum class PenDeviceKind : std::uint8_t { other, pen, eraser };

// By the device's name and whether it has a pressure axis: "eraser" in the
// name is an eraser; a pressure axis, "stylus" or a word "pen" makes a pen.
PenDeviceKind classify_pen_device(std::string_view name, bool has_pressure_axis);

// An axis value in [minimum, maximum] as 0..1024, rounded; outside the
// range it is clamped, and an empty range gives 1024 from its minimum up.
std::uint32_t scale_pen_pressure(double value, double minimum, double maximum);

struct XInputPenOptions {
  std::string display;  // empty: $DISPLAY
  // Which devices are pens (tests count the server's test pointer as one).
  std::function<PenDeviceKind(std::string_view name, bool has_pressure_axis)> classify = classify_pen_device;
};

// `window` is the X11 id of the window (NativeWindow::native_id); `waker`
// wakes the GUI loop from the watcher thread. Fails with a message when the
// server or its XInput2 (2.2 or later) cannot be had; the program then
// paints with the mouse alone.
Result<std::unique_ptr<PenSource>, std::string> open_xinput_pen_source(std::uint64_t window, ui::Waker& waker,
                                                                       const XInputPenOptions& options = {});

}  // namespace tavelu::windowing
