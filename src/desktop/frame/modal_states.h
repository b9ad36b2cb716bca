#pragma once
// The open windows as the canvas lock and the canvas-free test see them,
// read from the App, and the canvas-free test itself: the brush mirror is
// not stale, no window holds the canvas, no queued command can run.

#include <cstdint>

#include "desktop/frame/canvas_lock.h"

namespace tavelu::desktop {

struct App;

// Every window the lock names: the settings window, the palette and its
// shortcuts form, New Canvas, the geometry slot, Export, Free Transform and
// its live flag, Liquify, the action window slot and its mode, the replay
// window.
ModalStates modal_states(const App& app);

// The action window slot's mode: the registry's access byte of the Run
// Command form's action or of the colour draft's (3 when it has none).
std::uint8_t action_window_mode(const App& app);

// The brush mirror must be read again from the session before anything
// pushes it.
bool brush_mirror_stale(const App& app);

// The frame's canvas-free test, which gates its view pushes.
bool canvas_free(const App& app);

// A stale brush mirror read again from the session, once the canvas-free
// test passes but for the Liquify window and the mark itself.
void refresh_stale_brush_mirror(App& app);

// An open action window each frame: in mode 2 the brush and view copies
// are pushed as usual, in any other mode the brush mirror is held stale;
// a window pinned to the revision before the pushes follows them.
void settle_action_window_mirrors(App& app);

}  // namespace tavelu::desktop
