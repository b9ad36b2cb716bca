#pragma once
// What keeps the Layers panel from changing the document or its selection
// now: a pen contact or its recording, a canvas pointer held down, and the
// desktop windows and operations that hold the canvas. Read from the App
// each time, so the panel's rules and the running program agree.

namespace tavelu::desktop {

struct App;

// A draft window that takes over the canvas is open and still holds it:
// Liquify, a colour adjustment draft, or the form of an action whose pixel
// access is not 2.
bool layers_canvas_held(const App& app);
// Free Transform working on an owner set: the interaction the brush
// re-read also waits for.
bool canvas_owner_transform_live(const App& app);
// The canvas held, the owner transform, or a symmetry placement under way.
bool canvas_interaction_active(const App& app);
// Any of the canvas's pointer flags (contact, stroke, pointer).
bool canvas_pointer_activity(const App& app);
// A tool or command entry held down by its keys in this frame can be used
// now.
bool held_tool_shortcut_available(const App& app);
// The session holds neither a contact nor its recording, and no canvas
// pointer flag is set: what selection edits from the panel need.
bool layers_panel_idle(const App& app);

}  // namespace tavelu::desktop
