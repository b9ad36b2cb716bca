#pragma once
// A window command with a "scope": the panel's whole group moves at once,
// the tab strip that holds it ("tabs", and always in the main window) or
// every tab of its floating window. Hidden, floated, merged as tabs into a
// target's strip or docked beside it, on a copy of the layout (the held one
// when there is one) that must pass the layout check.

#include <string_view>

#include "common/json/json.h"
#include "common/text_key.h"
#include "desktop/docking/panel_tab.h"
#include "desktop/windows/window_command_plan.h"

namespace tavelu::desktop {

inline constexpr std::string_view missing_group_operation = tr_key("Missing group operation");
inline constexpr std::string_view open_group_before_moving = tr_key("Open the group before moving it");
inline constexpr std::string_view choose_target_outside_group = tr_key("Choose a target outside this group");
inline constexpr std::string_view unsupported_group_operation = tr_key("Unsupported group operation");
inline constexpr std::string_view open_target_before_moving_group =
    tr_key("Open the target window before moving a group");

// The share a docked group takes when the request names none.
inline constexpr float default_group_dock_share = 0.3f;

// `anchor` is the tab of the panel the request names. A fraction outside
// 0.05 to 0.95 is brought inside it.
WindowCommandPlan plan_group_operation(const WindowCommandFacts& facts, const json::Value& command, PanelTab anchor);

}  // namespace tavelu::desktop
