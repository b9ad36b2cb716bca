/*
 * Builds the start-up dock tree by splitting a single canvas leaf four times. The shares are first
 * worked out from the appearance settings and the width, each clamped to a range that keeps every
 * panel usable. The splits address nodes by index, so their order is part of the layout.
 */
#include "desktop/docking/default_layout.h"

#include <cmath>

#include "desktop/docking/tree_edits.h"
#include "engine/detail/invariant.h"

namespace tavelu::desktop {

namespace {

// fmin and fmax pass over a NaN operand, so a NaN setting takes the bound.
float clamp_share(float value, float low, float high) { return std::fmin(high, std::fmax(low, value)); }

void split(DockTree& tree, std::size_t node, SplitSide side, float fraction, std::vector<PanelTab> tabs) {
  // Every fraction is clamped into 0..1 and every node split is a leaf.
  const auto halves = split_node(tree, node, side, fraction, std::move(tabs));
  engine::detail::require(halves.ok(), "default dock layout split refused");
}

}  // namespace

// With an outer padding of 8 this gives 1312 - 24 = 1288.
float startup_dock_width(const configuration::Appearance& appearance) {
  return 1312.0f - 3.0f * appearance.outer_padding;
}

DockLayout build_default_dock_layout(const configuration::Appearance& appearance, float width) {
  const float right = appearance.right_panel_width;
  const float column = 500.0f + right;
  // Leaves at least 500 points beside the right column. For a column of 300 and a width of 600,
  // 800 is used: 300 / 800 = 0.375, so the canvas side gets 0.625.
  const float available = std::isnan(column) ? width : std::fmax(width, column);
  const float canvas_share = 1.0f - clamp_share(right / available, 0.16f, 0.38f);
  const float tools_share = clamp_share(appearance.toolbox_height / 820.0f, 0.10f, 0.25f);
  // With padding 8, control height 28 and spacing 6, the strip is 16 + 7 * 36 + 8 = 276 wide.
  const float tool_strip = 2.0f * appearance.panel_padding +
                           7.0f * (appearance.control_height + 2.0f + appearance.item_spacing) + 8.0f;
  const float tools_width_share = clamp_share(tool_strip / std::fmax(available - right, 1.0f), 0.15f, 0.5f);

  DockLayout layout = layout_with_main_leaf({builtin_tab(PanelKind::canvas)});
  DockTree& tree = std::get<MainSurface>(layout.surfaces[0]).tree;
  // Canvas 0 -> 1, navigator 2; navigator 2 -> 5, layers 6; canvas 1 -> 4,
  // tools 3; tools 3 -> 7, tool options 8.
  split(tree, 0, SplitSide::right, canvas_share, {builtin_tab(PanelKind::navigator)});
  split(tree, 2, SplitSide::below, 0.32f,
        {builtin_tab(PanelKind::layers), builtin_tab(PanelKind::brush), builtin_tab(PanelKind::color)});
  // Must follow the first split, which creates node 1, and precede the last, which needs node 3.
  split(tree, 1, SplitSide::above, tools_share, {builtin_tab(PanelKind::tools)});
  split(tree, 3, SplitSide::right, tools_width_share, {builtin_tab(PanelKind::tool_options)});
  return layout;
}

}  // namespace tavelu::desktop
