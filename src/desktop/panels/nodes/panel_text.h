#pragma once
// The Nodes tab's text rows: measuring a compositing text before it is
// drawn, the view switch and the Actual Composition page's top row.

#include "desktop/panels/nodes/nodes_tab_state.h"

namespace tavelu::desktop::nodes {

// The height of the English text translated in the compositing scope and
// wrapped at the width (at least 1) in the current font.
float measure_panel_text(const char* english, float wrap_width);

// "Actual Composition" and "Layer Filters" side by side; a click picks the view.
void show_composition_view_switch(NodesView& view);

// The strong "Actual Composition" label and a "Fit Graph" button; a click
// sets `fit`.
void show_actual_composition_header(bool& fit);

}  // namespace tavelu::desktop::nodes
