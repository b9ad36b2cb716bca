#pragma once
// Draws one menu entry of the Layers panel's menus into the open popup.

#include <optional>

#include "common/action.h"
#include "desktop/panels/layers/shared_entries.h"

namespace tavelu::desktop {

// The entry's request when it was clicked in this frame; the menu is then
// asked to close. Tooltips wrap at 22 × `font_size`.
std::optional<Action> draw_menu_entry(const MenuEntryModel& entry, float font_size);

}  // namespace tavelu::desktop
