/*
 * Brings a panel's tab to the front of the dock layout, or adds it when the layout lacks it:
 * show_panel turns a registered panel into a tab and show_tab_in_layout finds its place.
 */
#include "desktop/requests/show_panel.h"

#include "common/text_key.h"
#include "desktop/app/app.h"
#include "desktop/docking/tree_edits.h"

namespace tavelu::desktop {

void show_tab_in_layout(DockLayout& layout, PanelTab tab) {
  if (const auto found = find_tab(layout, tab)) {
    set_focus(layout, found->surface, found->node);
    leaf_at(layout, found->surface, found->node)->active = found->tab;
    return;
  }
  if (tab.kind == PanelKind::nodes || tab.kind == PanelKind::workflow) {
    if (const auto canvas = find_tab(layout, builtin_tab(PanelKind::canvas))) {
      DockTree& tree = *surface_tree(layout, canvas->surface);
      auto halves = split_node(tree, canvas->node, SplitSide::below, canvas_share_above_graph, {tab});
      if (halves.ok()) {
        set_focus(layout, canvas->surface, halves->new_node);
        return;
      }
    }
  }
  // Also reached when the layout has no canvas tab or the split is refused, so the tab still gets
  // a place.
  push_to_focused_leaf(layout, tab);
}

void show_panel(App& app, PanelKind kind) {
  for (const auto& [id, definition] : app.runtime->registry.panels) {
    const PanelTab tab = panel_tab_for_definition(definition);
    if (tab.kind != kind) continue;
    // Restored before the tab is placed, or the tab would land in the layout that is being
    // replaced.
    if (app.dock.held) {
      app.dock.layout = std::move(*app.dock.held);
      app.dock.held.reset();
    }
    show_tab_in_layout(app.dock.layout, tab);
    return;
  }
  app.status_text = std::string(tr_key("Panel Plugin Disabled"));
}

}  // namespace tavelu::desktop
