#pragma once
// Makes a dock layout (the default, a restored or a switched-to one) hold the
// tabs of the panels registered now: the move of layouts saved before the
// tools and tool options panels existed, then the removal of tabs of panels
// that are gone, then the addition of new panels' tabs.

#include <optional>
#include <span>
#include <string>

#include "desktop/docking/dock_layout.h"

namespace tavelu::desktop {

// `known_panels`: the panel ids the layout was saved with, when it was; a
// panel listed there but missing from the layout stays closed. Changes the
// layout in place; the result may fail the layout check (more than 128 tabs).
void reconcile_dock_tabs(DockLayout& layout, const PanelTable& panels,
                         std::optional<std::span<const std::string>> known_panels);

}  // namespace tavelu::desktop
