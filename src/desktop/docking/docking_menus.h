#pragma once
// The panel menu that the grip of a panel-group bar, each tab of the group
// tab strip and the dock tab menu show: five commands for the one panel,
// then "Group Actions" (six commands for its whole group and "Merge Panel
// Group as Tabs") and "Group as Tabs". Panels are offered in ascending
// byte order of their ids, never by title. Every item sends exactly one
// window command and closes the menu. Drawn inside an open menu or popup.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/json/json.h"
#include "desktop/docking/dock_services.h"
#include "desktop/docking/panel_tab.h"

namespace tavelu::desktop {

struct MenuCommand {
  // The English label, a catalog key.
  const char* label;
  const char* operation;
};

// "Focus Window", "Dock Left", "Dock Right", "Dock Top", "Dock Bottom".
std::span<const MenuCommand> panel_commands();
// "Float Panel Group" ... "Hide Panel Group", all with "scope": "tabs".
std::span<const MenuCommand> group_action_commands();

// The "group" member of the panel's entry of "windows.actual", copied;
// null when there is none.
json::Value panel_group_value(const json::Value* windows_actual, std::string_view panel);

// Every registered panel but the menu panel, in id order.
std::vector<const plugins::PanelDefinition*> group_as_tabs_targets(const PanelTable& panels, std::string_view panel);

// One step of the walk that feeds "Merge Panel Group as Tabs": from
// `cursor`, the next panel that is neither the menu panel nor, when the
// group is a non-empty array, named by one of its strings; `cursor` moves
// past it. None at the end.
std::optional<plugins::PanelDefinition> next_merge_target(const PanelTable& panels, PanelTable::const_iterator& cursor,
                                                          std::string_view panel, const json::Value& group);

// The whole walk.
std::vector<plugins::PanelDefinition> merge_targets(const PanelTable& panels, std::string_view panel,
                                                    const json::Value& group);

// The menus, drawn into the open menu; nothing for a tab without a panel.
void show_panel_menu(DockServices& services, PanelTab tab);
void show_group_actions_menu(DockServices& services, const std::string& panel);
void show_group_as_tabs_menu(DockServices& services, const std::string& panel);
void show_merge_panel_group_menu(DockServices& services, const std::string& panel);

}  // namespace tavelu::desktop
