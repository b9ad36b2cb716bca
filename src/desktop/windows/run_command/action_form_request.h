#pragma once
// What a launch hands the Run Command window: the action, the schema its
// form is drawn from, and the arguments the form starts with.

#include <string>

#include <nlohmann/json.hpp>

namespace tavelu::desktop {

struct ActionFormRequest {
  std::string action;
  nlohmann::json schema;
  nlohmann::json arguments;
  // The action sets the document resolution.
  bool resolution_action = false;
};

}  // namespace tavelu::desktop
