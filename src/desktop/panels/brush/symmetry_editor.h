#pragma once
// The symmetry section of the brush panel: the mode chips, placing the axes
// on the canvas, the two anchors and centring them. Everything changed in
// one frame goes out as one brush.set.

#include "engine/brush/brush_parameters.h"

namespace tavelu::desktop {

struct App;

void show_symmetry_editor(App& app);
// The canvas places the axes now (a placement cancelled during its drag
// no longer counts).
bool symmetry_placing(const App& app);
// The four chips over `mode`; the settings page uses them too.
void show_symmetry_mode_chips(engine::Symmetry& mode);
void show_symmetry_place_hint(const App& app, engine::Symmetry mode);

}  // namespace tavelu::desktop
