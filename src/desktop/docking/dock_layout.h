#pragma once
// The whole docking arrangement as one value: a list of surfaces (0 is the
// main window, every other non-empty one a floating window), each holding a
// binary tree of splits and tab leaves stored by heap index (node 0 is the
// root, the children of node i are 2i+1 and 2i+2, an unused slot is empty),
// and the dock area's own texts. A layout is a plain value: a copy is deep,
// and edits go to a copy that must pass validate_saved_dock_layout before it
// replaces the live one (README.md).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/text_key.h"
#include "desktop/docking/panel_tab.h"

namespace tavelu::desktop {

// Logical points of the GUI toolkit.
struct DockPoint {
  float x = 0;
  float y = 0;

  bool operator==(const DockPoint&) const = default;
};

struct DockRect {
  DockPoint min;
  DockPoint max;

  bool operator==(const DockRect&) const = default;
};

struct DockTabMenuTexts {
  std::string close_button = "Close";
  std::string eject_button = tr_key("Eject");

  bool operator==(const DockTabMenuTexts&) const = default;
};

struct DockLeafTexts {
  std::string close_button_disabled_tooltip = "This leaf contains non-closable tabs.";
  std::string close_all_button = "Close window";
  std::string close_all_button_menu_hint = "Right click to close this window.";
  std::string close_all_button_modifier_hint = "Press modifier keys (Shift by default) to close this window.";
  std::string close_all_button_modifier_menu_hint =
      "Press modifier keys (Shift by default) or right click to close this window.";
  std::string close_all_button_disabled_tooltip = "This window contains non-closable tabs.";
  std::string minimize_button = "Minimize window";
  std::string minimize_button_menu_hint = "Right click to minimize this window.";
  std::string minimize_button_modifier_hint = "Press modifier keys (Shift by default) to minimize this window.";
  std::string minimize_button_modifier_menu_hint =
      "Press modifier keys (Shift by default) or right click to minimize this window.";

  bool operator==(const DockLeafTexts&) const = default;
};

// The dock area's own menu, button and tooltip texts; a new layout carries
// the English ones, a layout read from text keeps what it was read with.
struct DockTexts {
  DockTabMenuTexts tab_context_menu;
  DockLeafTexts leaf;

  bool operator==(const DockTexts&) const = default;
};

struct EmptyDockNode {
  bool operator==(const EmptyDockNode&) const = default;
};

// A tab group, its tabs in tab-bar order.
struct DockLeaf {
  DockRect rect;
  DockRect viewport;
  std::vector<PanelTab> tabs;
  std::size_t active = 0;
  float scroll = 0;
  bool collapsed = false;

  bool operator==(const DockLeaf&) const = default;
};

// Vertical: the first child above the second; horizontal: the first child
// left of the second.
enum class SplitAxis : std::uint8_t { vertical, horizontal };

struct DockSplit {
  SplitAxis axis = SplitAxis::horizontal;
  DockRect rect;
  // The first child's share of the height (vertical) or width, 0 to 1.
  float fraction = 0.5f;
  bool fully_collapsed = false;
  std::int32_t collapsed_leaf_count = 0;

  bool operator==(const DockSplit&) const = default;
};

using DockNode = std::variant<EmptyDockNode, DockLeaf, DockSplit>;

struct DockTree {
  std::vector<DockNode> nodes;
  std::optional<std::size_t> focused_node;
  bool collapsed = false;
  std::int32_t collapsed_leaf_count = 0;

  bool operator==(const DockTree&) const = default;
};

// The dock area's state of one floating window.
struct FloatingWindowState {
  std::optional<DockRect> screen_rect;
  bool dragged = false;
  std::optional<DockPoint> next_position;
  // A size, as {x: width, y: height}.
  std::optional<DockPoint> next_size;
  std::optional<float> expanded_height;
  // "new" in the text forms: the window was just created.
  bool is_new = true;
  bool minimized = false;

  bool operator==(const FloatingWindowState&) const = default;
};

struct EmptySurface {
  bool operator==(const EmptySurface&) const = default;
};

struct MainSurface {
  DockTree tree;

  bool operator==(const MainSurface&) const = default;
};

struct WindowSurface {
  DockTree tree;
  FloatingWindowState window;

  bool operator==(const WindowSurface&) const = default;
};

using DockSurface = std::variant<EmptySurface, MainSurface, WindowSurface>;

struct DockLayout {
  std::vector<DockSurface> surfaces;
  std::optional<std::size_t> focused_surface;
  DockTexts translations;

  bool operator==(const DockLayout&) const = default;
};

// ---- Small accessors ------------------------------------------------------------

inline const DockLeaf* leaf_of(const DockNode& node) { return std::get_if<DockLeaf>(&node); }
inline DockLeaf* leaf_of(DockNode& node) { return std::get_if<DockLeaf>(&node); }
inline const DockSplit* split_of(const DockNode& node) { return std::get_if<DockSplit>(&node); }
inline DockSplit* split_of(DockNode& node) { return std::get_if<DockSplit>(&node); }
inline bool is_empty_node(const DockNode& node) { return std::holds_alternative<EmptyDockNode>(node); }

// The tree of a main or window surface; none for an empty one.
const DockTree* tree_of(const DockSurface& surface);
DockTree* tree_of(DockSurface& surface);

// The tree of surface `index` when it has one.
const DockTree* surface_tree(const DockLayout& layout, std::size_t index);
DockTree* surface_tree(DockLayout& layout, std::size_t index);

// The leaf at (surface, node); none when that is not a leaf.
const DockLeaf* leaf_at(const DockLayout& layout, std::size_t surface, std::size_t node);
DockLeaf* leaf_at(DockLayout& layout, std::size_t surface, std::size_t node);

// A tree whose root leaf holds the tabs (the first shown); no nodes for none.
DockTree tree_with_leaf(std::vector<PanelTab> tabs);

// A layout with a main surface only, holding tree_with_leaf(tabs).
DockLayout layout_with_main_leaf(std::vector<PanelTab> tabs);

}  // namespace tavelu::desktop
