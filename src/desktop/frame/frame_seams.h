#pragma once
// Stand-ins the frame calls where the part of the desktop that owns the
// step is not built yet; each keeps the name its owner will give it and
// does the least the frame needs (see README.md).

#include <cstdint>
#include <optional>

#include "desktop/frame/canvas_lock.h"

namespace tavelu::desktop {

struct App;

// The document identity and contact state the canvas compares to reset
// its gestures after something changed the session behind its back.
struct GestureKey {
  std::uint64_t document_identity = 0;
  bool contact_active = false;
  bool operator==(const GestureKey&) const = default;
};

GestureKey gesture_key(const App& app);
void reset_canvas_gestures_on_change(App& app, const GestureKey& before);
// Whether any queued command can run now.
bool queued_command_available(const App& app);
// The canvas-idle test's terms the canvas keeps (its pointer flags and
// cancel states): none here, so only the session's contact counts.
bool canvas_idle(const App& app);
bool brush_mirror_stale(const App& app);
ModalStates modal_states(const App& app);

}  // namespace tavelu::desktop
