/*
 * Looks up a panel's tab in the layout and makes it active and focused; the lookups and their
 * failure returns all come before the first write to the layout.
 */
#include "desktop/docking/panel_focus.h"

#include "desktop/docking/tree_edits.h"

namespace tavelu::desktop {

bool focus_panel_tab(DockLayout& layout, const PanelTable& panels, std::string_view panel) {
  const auto definition = panels.find(panel);
  if (definition == panels.end()) return false;
  const auto found = find_tab(layout, panel_tab_for_definition(definition->second));
  if (!found) return false;
  DockLeaf* leaf = leaf_at(layout, found->surface, found->node);
  if (leaf == nullptr) return false;
  leaf->active = found->tab;
  set_focus(layout, found->surface, found->node);
  return true;
}

}  // namespace tavelu::desktop
