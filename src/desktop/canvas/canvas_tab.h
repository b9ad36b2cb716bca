#pragma once
// The Canvas tab, once per frame: the canvas area over the view bar strip,
// the view bar's requests carried out, fit and placement, the pen samples
// and pointer events routed, the document texture brought up to date, and
// the picture drawn.
//
// The frame body calls `show_canvas_tab` from the tab viewer's body of the
// Canvas tab, after it drained the pen samples and computed the canvas
// lock, and before the modal windows. Everything the canvas changes lives in the App.

#include <span>

#include "desktop/canvas/view_mapping.h"
#include "desktop/pen/pen_sample.h"
#include "ui/input_events.h"

namespace tavelu::windowing {
class NativeWindow;
}

namespace tavelu::desktop {

struct App;

struct CanvasFrame {
  // The pen samples drained from the window bridge this frame.
  std::span<const PenSample> pen_samples;
  // Nothing reaches the tools while set.
  bool canvas_lock = false;
  // A window locks the canvas (it may still let the input through). A
  // contact under way ends then, unless the frame set `keep_contacts` with
  // the lock and a window that holds the canvas for it is still open.
  bool locked = false;
  bool keep_contacts = false;
  // The frame's events in arrival order; null in a frame without them.
  const ui::FrameInput* input = nullptr;
  float pixels_per_point = 1.0f;
  // The window the canvas is drawn in (its pointer shape is the canvas's);
  // null for the main window.
  windowing::NativeWindow* window = nullptr;
};

void show_canvas_tab(App& app, ViewRect region, const CanvasFrame& frame);

// The window the canvas of `frame` is drawn in.
windowing::NativeWindow& canvas_window(App& app, const CanvasFrame& frame);

// Fit, Actual Pixels, Zoom In and Zoom Out taken from the desktop command
// queue and applied to the view copy; the other commands stay queued.
void run_view_commands(App& app, float pixels_per_point);

}  // namespace tavelu::desktop
