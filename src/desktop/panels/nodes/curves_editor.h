#pragma once
// The curves editor: a plot of the edited channel's points over the table
// the compositor prepares for them, point fields and resets. Edits the
// caller's record in place; the backend is asked once per change of the
// points, never while `drawing`.

#include <cstdint>

#include <imgui.h>

#include "desktop/panels/nodes/curves_model.h"
#include "desktop/panels/nodes/histogram_underlay.h"

namespace tavelu::desktop::nodes {

// `histogram`: the latest current histogram, painted under the curve with
// its caption below the plot.
void show_curves_editor(ImGuiID id, engine::Curves& curves, const engine::NativeBackend* backend, bool drawing,
                        const HistogramResult* histogram = nullptr);

// The ring of every curves editor's state, kept in the widget memory.
CurvesEditorStateRing& curves_editor_states();

}  // namespace tavelu::desktop::nodes
