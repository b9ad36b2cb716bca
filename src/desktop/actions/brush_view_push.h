#pragma once
// The brush and view copies sent back to the session, once per frame and
// before anything acts on the session: push_brush_changes (declared with
// the App), then, while the canvas is free, push_view_changes.

namespace tavelu::desktop {

struct App;

// view.set with the copy's zoom, pan and fit when one differs; the dialogs
// stamped with the revision before it follow it.
void push_view_changes(App& app);

// Both pushes, the view only while nothing holds the canvas.
void push_copies(App& app);

}  // namespace tavelu::desktop
