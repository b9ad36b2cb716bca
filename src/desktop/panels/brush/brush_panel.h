#pragma once
// The Brush tab: the paint mode switch, the gradient options, the brush
// tools, the Brush Tip section, then opacity, flow, hardness, stroke,
// variation, pressure, stabilizer and quick sizes. Radius, opacity,
// hardness, stabilizer and the pressure values are edited in the brush
// mirror (push_brush_changes sends them); every other field goes out as
// brush.set in the frame it changed, never during a contact.

namespace tavelu::desktop {

struct App;

void show_brush_panel(App& app);

// The three paint modes: "Brush Tool", "Flood Fill", "Gradient".
void show_paint_mode_switch(App& app);
// The gradient gesture's options, shown in the gradient mode.
void show_gradient_options(App& app);

}  // namespace tavelu::desktop
