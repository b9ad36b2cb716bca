#pragma once
// The drop of a dragged row, once per frame after the rows, inside their
// scroll area: the target row and position under the pointer, the refusal
// or the plan, the indicator and its label while the button is held, the
// auto-scroll near the edges, and on release one "group.move" request.

#include <vector>

#include "common/action.h"
#include "desktop/panels/layers/layers_panel.h"

namespace tavelu::desktop {

void show_row_drop(App& app, const RowDragRegistry& registry, bool filter_active, std::vector<Action>& requests,
                   std::uint32_t panel_id);

}  // namespace tavelu::desktop
