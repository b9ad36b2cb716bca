#pragma once
// The rows of the Layers panel as this part of it draws them: one line per
// layer, group and controller with its name, indented by depth; a click
// selects or inspects, a right click opens the layer menu, a drag starts a
// row drag. Every drawn row is registered for the drop step.

#include <vector>

#include "common/action.h"
#include "desktop/panels/layers/filter_area.h"
#include "desktop/panels/layers/layers_panel.h"

namespace tavelu::desktop {

void show_layer_rows(App& app, const FilterArea& filtered, RowDragRegistry& registry, std::vector<Action>& requests,
                     std::uint32_t panel_id);

}  // namespace tavelu::desktop
