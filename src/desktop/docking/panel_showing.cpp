/*
 * Brings a panel's tab forward by locating it with find_tab, and opens it through split_node or
 * push_to_focused_leaf when the layout does not hold it.
 */
#include "desktop/docking/panel_showing.h"

#include "desktop/docking/tree_edits.h"

namespace tavelu::desktop {

void show_panel_tab(DockLayout& layout, PanelTab tab) {
  if (const auto found = find_tab(layout, tab)) {
    leaf_at(layout, found->surface, found->node)->active = found->tab;
    set_focus(layout, found->surface, found->node);
    return;
  }
  if (tab.kind == PanelKind::nodes || tab.kind == PanelKind::workflow) {
    if (const auto canvas = find_tab(layout, builtin_tab(PanelKind::canvas))) {
      DockTree& tree = *surface_tree(layout, canvas->surface);
      auto halves = split_node(tree, canvas->node, SplitSide::below, canvas_share_above_graph_tab, {tab});
      if (halves.ok()) {
        set_focus(layout, canvas->surface, halves->new_node);
        return;
      }
    }
  }
  // Surface 0 is chosen first because push_to_focused_leaf would otherwise add the tab to
  // whichever window has the focus.
  layout.focused_surface = 0;
  push_to_focused_leaf(layout, tab);
}

}  // namespace tavelu::desktop
