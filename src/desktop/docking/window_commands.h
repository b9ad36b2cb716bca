#pragma once
// The window commands the docking chrome sends: `window.command` with the
// keys the command needs ("panel", "operation", and as it needs "scope",
// "target", "index", "drag", "x", "y", "width", "height"); a size or
// position that is not finite goes as null.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/action.h"
#include "common/json/json.h"

namespace tavelu::desktop {

inline constexpr std::string_view window_command_id = "window.command";

struct WindowCommand {
  std::string panel;
  std::string operation;
  // "tabs": the whole group of tabs that holds the panel.
  std::optional<std::string> scope;
  std::optional<std::string> target;
  std::optional<std::uint64_t> index;
  std::optional<bool> drag;
  std::optional<float> x;
  std::optional<float> y;
  std::optional<float> width;
  std::optional<float> height;
};

WindowCommand window_command(std::string panel, std::string operation, std::optional<std::string> scope = std::nullopt,
                             std::optional<std::string> target = std::nullopt,
                             std::optional<std::uint64_t> index = std::nullopt);

json::Value window_command_arguments(const WindowCommand& command);

// The action, with no expected revision.
Action window_command_action(const WindowCommand& command);

// The first entry of "windows.actual" that is an object whose "id" is the
// string `panel`; none when the value is missing, not an array or has no
// such entry.
const json::Value* find_window_entry(const json::Value* windows_actual, std::string_view panel);

}  // namespace tavelu::desktop
