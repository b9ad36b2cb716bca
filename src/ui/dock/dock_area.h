#pragma once
// The dock area: a tree of splits and leaves laid out in the current
// window's remaining content region. Separators between split children take
// the split's outer padding and, on either side, a grab margin; dragging one
// moves the split, never closer to either end than the style's limit. Each
// leaf has a tab bar (a button per tab, left to right, with the tab menu on
// a right-click) and below it the shown tab's body: a region of its own
// with the style's inner margin, filled with the body background. The area
// knows nothing of what a tab shows: the viewer draws the strip overlay and
// the body. It edits only the shape: fractions and shown tabs; focus and
// ejects are reported for the caller to apply to its own tree.

#include <cstddef>
#include <optional>
#include <vector>

#include <imgui.h>

#include "ui/dock/dock_style.h"
#include "ui/dock/dock_tree.h"
#include "ui/dock/dock_viewer.h"

namespace tavelu::ui::dock {

// The tab menu's own entries, already translated.
struct DockMenuTexts {
  const char* eject = "Eject";
  const char* close = "Close";
};

struct DockAreaEvents {
  // A split's fraction or a leaf's shown tab changed.
  bool changed = false;
  // The leaf a primary press landed in, or whose tab was clicked.
  std::optional<std::size_t> focused_leaf;
  // The tab whose menu chose the eject entry.
  std::optional<TabRef> eject;
};

// `id` keeps this dock area's memory apart from every other's; the shown
// tab of `focused_leaf` takes the focused tab style. Nodes that the root
// does not reach are left alone; a leaf without tabs draws nothing.
DockAreaEvents show_dock_area(ImGuiID id, Tree& tree, std::optional<std::size_t> focused_leaf, const DockStyle& style,
                              const DockOptions& options, const DockMenuTexts& texts, DockViewer& viewer);

// The heap indices the root reaches, ascending.
std::vector<std::size_t> reached_nodes(const Tree& tree);

// One radius and the corners it rounds, as ImGui draws them: the largest
// of the radii on the corners that have one.
struct Rounding {
  float radius = 0;
  ImDrawFlags corners = ImDrawFlags_RoundCornersNone;
};
Rounding rounding_of(const CornerRadii& radii);

}  // namespace tavelu::ui::dock
