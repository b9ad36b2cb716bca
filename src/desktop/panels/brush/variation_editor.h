#pragma once
// The dynamics section of the brush panel: the variation presets, the
// jitter rows, colour jitter, the pattern seed. A change goes out at once
// as one brush.set with the whole variation.

#include <cstdint>

namespace tavelu::desktop {

struct App;

void show_variation_editor(App& app);
void show_variation_presets(App& app);
void show_variation_seed_row(std::uint32_t& seed);

}  // namespace tavelu::desktop
