#pragma once
// The help block for changing size and hardness by holding a shortcut and
// dragging on the canvas: the bound shortcuts of the two adjustment
// commands and one line of instructions.

namespace tavelu::desktop {

struct App;

void show_brush_adjust_hint(const App& app);

}  // namespace tavelu::desktop
