/*
 * Turns a docking command into the action that carries it, and looks up a panel's entry in the
 * published window list. The fields a caller fills become JSON arguments, which are then wrapped
 * with the fixed command id.
 */
#include "desktop/docking/window_commands.h"

#include "application/session/json_numbers.h"

namespace tavelu::desktop {

// Leaves drag, position and size unset; a caller that needs them fills them in on the returned
// command.
WindowCommand window_command(std::string panel, std::string operation, std::optional<std::string> scope,
                             std::optional<std::string> target, std::optional<std::uint64_t> index) {
  WindowCommand command;
  command.panel = std::move(panel);
  command.operation = std::move(operation);
  command.scope = std::move(scope);
  command.target = std::move(target);
  command.index = index;
  return command;
}

json::Value window_command_arguments(const WindowCommand& command) {
  json::Value args{{"panel", command.panel}, {"operation", command.operation}};
  // Each test asks whether a value is present, not what it is, so index 0 and drag false are still
  // sent.
  if (command.scope) args["scope"] = *command.scope;
  if (command.target) args["target"] = *command.target;
  if (command.index) args["index"] = *command.index;
  if (command.drag) args["drag"] = *command.drag;
  if (command.x) args["x"] = application::f32_value(*command.x);
  if (command.y) args["y"] = application::f32_value(*command.y);
  if (command.width) args["width"] = application::f32_value(*command.width);
  if (command.height) args["height"] = application::f32_value(*command.height);
  return args;
}

Action window_command_action(const WindowCommand& command) {
  return Action{std::string(window_command_id), window_command_arguments(command), std::nullopt};
}

// The result points into the caller's array, so it must not be kept once that array is changed or
// replaced.
const json::Value* find_window_entry(const json::Value* windows_actual, std::string_view panel) {
  if (windows_actual == nullptr || !windows_actual->is_array()) return nullptr;
  for (const json::Value& entry : *windows_actual) {
    if (!entry.is_object()) continue;
    const auto id = entry.find("id");
    if (id != entry.end() && id->is_string() && id->get_ref<const std::string&>() == panel) return &entry;
  }
  return nullptr;
}

}  // namespace tavelu::desktop
