/*
 * Turns snapshot text into a layout by parsing it, reconciling its tabs and checking the result,
 * where a failed parse or check gives none; the JSON entry only serializes its value and takes the
 * same path.
 */
#include "desktop/windows/snapshot_layout.h"

#include <span>
#include <utility>

#include "desktop/docking/layout_text.h"
#include "desktop/docking/layout_validation.h"
#include "desktop/docking/tab_reconciliation.h"

namespace tavelu::desktop {

std::optional<DockLayout> layout_from_snapshot_text(std::string_view text, const PanelTable& panels) {
  std::optional<LayoutSnapshot> snapshot = read_workspace_layout_snapshot(text);
  if (!snapshot) return std::nullopt;
  DockLayout layout = std::move(snapshot->layout);
  // Comes before the check, so the layout that is checked already has the reconciled tabs.
  reconcile_dock_tabs(layout, panels, std::span<const std::string>(snapshot->known_panels));
  if (!validate_saved_dock_layout(layout.surfaces)) return std::nullopt;
  return layout;
}

std::optional<DockLayout> layout_from_snapshot_value(const json::Value& value, const PanelTable& panels) {
  auto text = json::to_text(value);
  if (!text) return std::nullopt;
  return layout_from_snapshot_text(*text, panels);
}

}  // namespace tavelu::desktop
