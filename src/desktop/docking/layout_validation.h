#pragma once
// The check every dock layout passes before it becomes the live one or is
// read from text: surface count, the main surface first, consistent trees,
// and at most one canvas tab, at most 128 tabs, none twice.

#include <cstddef>
#include <span>

#include "desktop/docking/dock_layout.h"

namespace tavelu::desktop {

inline constexpr std::size_t max_dock_surfaces = 32;
inline constexpr std::size_t max_dock_tree_nodes = 128;
inline constexpr std::size_t max_dock_tabs = 128;

// True when the surfaces keep the invariants of README.md: 1 to 32 surfaces,
// surface 0 a main surface, every tree at most 128 nodes with each reached
// node non-empty and reached once, unreached slots empty, every leaf with a
// tab, an active index below its count and a finite scroll, every split a
// finite fraction in 0..1; over all leaves at most one canvas tab, at most
// 128 tabs, no tab twice. Focus, collapse marks, rectangles and window
// states are not looked at.
bool validate_saved_dock_layout(std::span<const DockSurface> surfaces);

}  // namespace tavelu::desktop
