#pragma once
// The curves editor: a plot of the edited channel's points over the table
// the compositor prepares for them, point fields and resets. Edits the
// caller's record in place; the backend is asked once per change of the
// points, never while `drawing`.

#include <cstdint>

#include <imgui.h>

#include "desktop/panels/nodes/curves_model.h"

namespace tavelu::desktop::nodes {

void show_curves_editor(ImGuiID id, engine::Curves& curves, const engine::NativeBackend* backend, bool drawing);

// The ring of every curves editor's state, kept in the widget memory.
CurvesEditorStateRing& curves_editor_states();

}  // namespace tavelu::desktop::nodes
