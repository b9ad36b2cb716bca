#pragma once
// The rows of the Layers panel as this part of it draws them: one line per
// layer, group and controller with its name, indented by depth; a click
// selects or inspects, a right click opens the layer menu, a drag starts a
// row drag. Every drawn row is registered for the drop step.

#include <cstddef>
#include <vector>

#include "common/action.h"
#include "desktop/panels/layers/filter_area.h"
#include "desktop/panels/layers/layers_panel.h"

namespace tavelu::desktop {

// How far below the list's top its `count`-th row ends when every row
// down to it is a layer row (the tallest kind) and no notice leads them.
float layer_rows_bottom(const configuration::Appearance& look, std::size_t count);

void show_layer_rows(App& app, const FilterArea& filtered, RowDragRegistry& registry, std::vector<Action>& requests,
                     std::uint32_t panel_id);

}  // namespace tavelu::desktop
