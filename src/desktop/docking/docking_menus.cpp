/*
 * Draws the nested panel menus and turns a chosen item into a window command passed to
 * services.send. show_panel_menu resolves the tab to a panel id and hands that id down to the
 * submenus, which read the registry and the published window state anew on each draw. Choosing an
 * item changes nothing here directly: the effect is left to the receiver of the command.
 */
#include "desktop/docking/docking_menus.h"

#include <imgui.h>

#include "desktop/docking/window_commands.h"
#include "i18n/labels.h"
#include "i18n/tr.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;

// Labels stay catalog keys here and are translated when drawn, so the table can be a compile-time
// constant.
constexpr MenuCommand panel_command_table[] = {
    {tr_key("Focus Window"), "focus"},    {tr_key("Dock Left"), "dock_left"},     {tr_key("Dock Right"), "dock_right"},
    {tr_key("Dock Top"), "dock_top"},     {tr_key("Dock Bottom"), "dock_bottom"},
};

// Shares the dock operations with the panel table; the "tabs" scope added on sending is what tells
// the two apart.
constexpr MenuCommand group_command_table[] = {
    {tr_key("Float Panel Group"), "float"},       {tr_key("Dock Group Left"), "dock_left"},
    {tr_key("Dock Group Right"), "dock_right"},   {tr_key("Dock Group Top"), "dock_top"},
    {tr_key("Dock Group Bottom"), "dock_bottom"}, {tr_key("Hide Panel Group"), "hide"},
};

// The type test comes before the string is taken, so a member that is not a string is passed over
// and matches no id.
bool names_member(const json::Value& group, std::string_view id) {
  for (const json::Value& member : group)
    if (member.is_string() && member.get_ref<const std::string&>() == id) return true;
  return false;
}

// Panel titles take the plain translation, without a plugin's own catalog.
std::string panel_title(const plugins::PanelDefinition& definition) {
  return i18n::translate_string(definition.title);
}

}  // namespace

std::span<const MenuCommand> panel_commands() { return panel_command_table; }
std::span<const MenuCommand> group_action_commands() { return group_command_table; }

// A panel without an entry and an entry without a group both give null, which next_merge_target
// takes as no group to leave out.
json::Value panel_group_value(const json::Value* windows_actual, std::string_view panel) {
  const json::Value* entry = find_window_entry(windows_actual, panel);
  if (entry == nullptr) return nullptr;
  const auto group = entry->find("group");
  return group != entry->end() ? *group : json::Value(nullptr);
}

// The pointers refer to the definitions inside `panels`, so use them before that table changes.
std::vector<const plugins::PanelDefinition*> group_as_tabs_targets(const PanelTable& panels, std::string_view panel) {
  std::vector<const plugins::PanelDefinition*> targets;
  for (const auto& [id, definition] : panels)
    if (id != panel) targets.push_back(&definition);
  return targets;
}

std::optional<plugins::PanelDefinition> next_merge_target(const PanelTable& panels, PanelTable::const_iterator& cursor,
                                                          std::string_view panel, const json::Value& group) {
  // A null, a non-array or an empty array turns the group test off, and then only the menu panel
  // itself is left out.
  const bool skip_group = group.is_array() && !group.empty();
  for (; cursor != panels.end(); ++cursor) {
    const auto& [id, definition] = *cursor;
    if (id == panel || (skip_group && names_member(group, id))) continue;
    // Stepping on before returning keeps the next call from offering the same panel again;
    // `definition` still refers to the entry just left. With panels a, b, c, d, menu panel a and
    // group ["a", "c"], successive calls give b, d and then none.
    ++cursor;
    return definition;
  }
  return std::nullopt;
}

std::vector<plugins::PanelDefinition> merge_targets(const PanelTable& panels, std::string_view panel,
                                                    const json::Value& group) {
  std::vector<plugins::PanelDefinition> targets;
  auto cursor = panels.begin();
  while (auto next = next_merge_target(panels, cursor, panel, group)) targets.push_back(std::move(*next));
  return targets;
}

void show_panel_menu(DockServices& services, PanelTab tab) {
  const std::optional<std::string> panel = panel_id_of_tab(services.registry.panels, tab);
  if (!panel) return;
  for (const MenuCommand& command : panel_commands())
    if (ImGui::MenuItem(tr(command.label)))
      services.send(window_command_action(window_command(*panel, command.operation)));
  // ImGui wants EndMenu only after a BeginMenu that returned true, so it stays inside the branch.
  if (ImGui::BeginMenu(tr("Group Actions"))) {
    show_group_actions_menu(services, *panel);
    ImGui::EndMenu();
  }
  if (ImGui::BeginMenu(tr("Group as Tabs"))) {
    show_group_as_tabs_menu(services, *panel);
    ImGui::EndMenu();
  }
}

void show_group_actions_menu(DockServices& services, const std::string& panel) {
  for (const MenuCommand& command : group_action_commands())
    if (ImGui::MenuItem(tr(command.label)))
      services.send(
          window_command_action(window_command(panel, command.operation, "tabs")));
  if (ImGui::BeginMenu(tr("Merge Panel Group as Tabs"))) {
    show_merge_panel_group_menu(services, panel);
    ImGui::EndMenu();
  }
}

void show_group_as_tabs_menu(DockServices& services, const std::string& panel) {
  for (const plugins::PanelDefinition* target : group_as_tabs_targets(services.registry.panels, panel)) {
    // ImGui derives an item's identity from its label, and two panels may share a title; the panel
    // id keeps their items apart.
    ImGui::PushID(target->id.c_str());
    if (ImGui::MenuItem(panel_title(*target).c_str()))
      services.send(window_command_action(window_command(panel, "tab", std::nullopt, target->id)));
    ImGui::PopID();
  }
}

void show_merge_panel_group_menu(DockServices& services, const std::string& panel) {
  // Read once before the walk, so every step filters against the same group.
  const json::Value group = panel_group_value(services.windows_actual, panel);
  auto cursor = services.registry.panels.begin();
  // Each target is a copy that lives for one turn of the loop, so no list is built for drawing.
  while (auto target = next_merge_target(services.registry.panels, cursor, panel, group)) {
    ImGui::PushID(target->id.c_str());
    // Sends the same "tab" operation as show_group_as_tabs_menu, but with the "tabs" scope, which
    // that one leaves unset.
    if (ImGui::MenuItem(panel_title(*target).c_str()))
      services.send(window_command_action(
          window_command(panel, "tab", "tabs", target->id)));
    ImGui::PopID();
  }
}

}  // namespace tavelu::desktop
