#pragma once
// The pressure section of the brush panel: the pressure toggles and
// minimums, the gamma or three-point curve as a plot to drag, the gamma
// chips and the curve presets.

namespace tavelu::desktop {

struct App;

void show_pressure_editor(App& app);

// brush.set {"pressure_gamma": gamma, "pressure_curve": []}, and the mirror
// takes the gamma when it succeeds; nothing while input is not idle.
void apply_pressure_gamma(App& app, float gamma);

}  // namespace tavelu::desktop
