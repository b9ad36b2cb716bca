#pragma once
// The row of quick brush sizes: ten diameters in pixels; a click sets the
// mirror's radius to half the diameter.

#include <array>

namespace tavelu::desktop {

inline constexpr std::array<int, 10> brush_size_diameters{1, 2, 3, 5, 8, 12, 20, 35, 60, 100};

// |2 × radius − diameter| < 0.1.
bool brush_size_chip_selected(float radius, int diameter);

// Chips at least 32 points wide and `height` high; writes `radius` on a click.
void show_brush_size_chips(float height, float& radius);

}  // namespace tavelu::desktop
