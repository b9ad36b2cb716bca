/*
 * Generates window actions from a manifest's panels and reads their titles back. Two constant
 * tables hold the command names and title words; add_window_commands writes one action per panel
 * and table row, and window_command_title undoes the same id and title patterns with the same
 * tables. Group actions are altered copies of window actions, so a panel's window actions are
 * appended first.
 */
#include "plugins/windows/window_commands.h"

#include <algorithm>
#include <array>
#include <string_view>


namespace tavelu::plugins {

namespace {

struct Command {
  std::string_view name;
  std::string_view title;
};

constexpr std::array<Command, 12> window_commands = {{
    {"show", "Show Window"},
    {"hide", "Hide Window"},
    {"focus", "Focus Window"},
    {"float", "Float Window"},
    {"dock_left", "Dock Left"},
    {"dock_right", "Dock Right"},
    {"dock_top", "Dock Top"},
    {"dock_bottom", "Dock Bottom"},
    {"tab", "Group as Tabs"},
    {"minimize", "Minimize Window"},
    {"maximize", "Maximize Window"},
    {"restore", "Restore Window"},
}};

constexpr std::array<Command, 7> group_commands = {{
    {"float", "Float Panel Group"},
    {"hide", "Hide Panel Group"},
    {"dock_left", "Dock Group Left"},
    {"dock_right", "Dock Group Right"},
    {"dock_top", "Dock Group Top"},
    {"dock_bottom", "Dock Group Bottom"},
    {"tab", "Merge Panel Group as Tabs"},
}};

static_assert(window_commands.size() + group_commands.size() == window_commands_per_panel);

// Panel "layers" and command "dock_left" give "window.layers.dock_left".
std::string command_id(const PanelDefinition& panel, std::string_view command) {
  return "window." + panel.id + "." + std::string(command);
}

ActionDefinition window_command(const PanelDefinition& panel, const Command& command) {
  const bool tab = command.name == "tab";
  json::Value args = {{"panel", panel.id}, {"operation", std::string(command.name)}};
  // Tab alone needs a target: the step takes it from the caller's "target" argument, which the
  // schema below therefore requires. The other commands accept no arguments.
  if (tab) args["target"] = {{"$arg", "target"}};
  json::Value schema = json::Value::object();
  schema["type"] = "object";
  if (tab) {
    schema["required"] = json::Value::array({"target"});
    schema["properties"] = {{"target", {{"type", "string"}}}};
  }
  schema["additionalProperties"] = false;
  ActionDefinition action;
  action.id = command_id(panel, command.name);
  action.title = std::string(command.title) + ": " + panel.title;
  action.steps.push_back(Action{"window.command", std::move(args), std::nullopt});
  action.input_schema = std::move(schema);
  return action;
}

constexpr std::string_view group_suffix = "_group";

}  // namespace

void add_window_commands(Manifest& manifest) {
  for (const PanelDefinition& panel : manifest.panels) {
    const std::size_t first = manifest.actions.size();
    for (const Command& command : window_commands) manifest.actions.push_back(window_command(panel, command));
    for (const Command& command : group_commands) {
      const std::string window_id = command_id(panel, command.name);
      ActionDefinition group;
      // Finds this panel's window action of the same name, starting at first to pass over earlier
      // actions. It is copied because push_back may move the vector's elements. A group command
      // whose name is not in window_commands would find nothing and leave front() below without a
      // step.
      for (std::size_t i = first; i < manifest.actions.size(); ++i)
        if (manifest.actions[i].id == window_id) group = manifest.actions[i];
      group.id += group_suffix;
      group.title = std::string(command.title) + ": " + panel.title;
      group.steps.front().args["scope"] = "group";
      manifest.actions.push_back(std::move(group));
    }
  }
}

std::optional<WindowCommandTitle> window_command_title(std::string_view action_id, std::string_view title) {
  constexpr std::string_view prefix = "window.";
  if (!action_id.starts_with(prefix)) return std::nullopt;
  // The last dot counts, so a panel id may hold dots itself: "window.paint.layers.tab_group" ends
  // in "tab_group", which gives the group command "tab".
  const std::size_t dot = action_id.rfind('.');
  // "window.", a panel id of at least one character, "." and the command.
  if (dot <= prefix.size()) return std::nullopt;
  std::string_view name = action_id.substr(dot + 1);
  const bool group = name.ends_with(group_suffix);
  if (group) name.remove_suffix(group_suffix.size());
  const auto matches = [&](const Command& command) { return command.name == name; };
  const Command* found = nullptr;
  if (group) {
    if (const auto at = std::find_if(group_commands.begin(), group_commands.end(), matches); at != group_commands.end())
      found = &*at;
  } else if (const auto at = std::find_if(window_commands.begin(), window_commands.end(), matches);
             at != window_commands.end()) {
    found = &*at;
  }
  // At least one character must follow ": ". "Show Window" has 11, so a title of 13 or fewer is
  // refused.
  if (found == nullptr || title.size() <= found->title.size() + 2 || !title.starts_with(found->title) ||
      title.substr(found->title.size(), 2) != ": ")
    return std::nullopt;
  // Both parts are views: the first into the constant table, the second into the caller's title,
  // which must outlive it.
  return WindowCommandTitle{found->title, title.substr(found->title.size() + 2)};
}

}  // namespace tavelu::plugins
