#pragma once
// A panel as a plugin declares it. Every registered panel is a dockable plugin
// window; its id's hash names it in saved layouts.

#include <optional>
#include <string>
#include <vector>

#include "common/action.h"

namespace tavelu::plugins {

struct PanelButton {
  std::string title;
  // The request made when the button is pressed.
  Action action;

  bool operator==(const PanelButton&) const = default;
};

struct PanelDefinition {
  std::string id;
  std::string title;
  // A panel the host draws itself: one of the built-in adapters.
  std::optional<std::string> builtin;
  std::vector<PanelButton> buttons;

  bool operator==(const PanelDefinition&) const = default;
};

}  // namespace tavelu::plugins
