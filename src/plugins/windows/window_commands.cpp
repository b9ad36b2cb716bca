#include "plugins/windows/window_commands.h"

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

std::string command_id(const PanelDefinition& panel, std::string_view command) {
  return "window." + panel.id + "." + std::string(command);
}

ActionDefinition window_command(const PanelDefinition& panel, const Command& command) {
  const bool tab = command.name == "tab";
  json::Value args = {{"panel", panel.id}, {"operation", std::string(command.name)}};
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

}  // namespace

void add_window_commands(Manifest& manifest) {
  for (const PanelDefinition& panel : manifest.panels) {
    const std::size_t first = manifest.actions.size();
    for (const Command& command : window_commands) manifest.actions.push_back(window_command(panel, command));
    for (const Command& command : group_commands) {
      const std::string window_id = command_id(panel, command.name);
      ActionDefinition group;
      for (std::size_t i = first; i < manifest.actions.size(); ++i)
        if (manifest.actions[i].id == window_id) group = manifest.actions[i];
      group.id += "_group";
      group.title = std::string(command.title) + ": " + panel.title;
      group.steps.front().args["scope"] = "group";
      manifest.actions.push_back(std::move(group));
    }
  }
}

}  // namespace tavelu::plugins
