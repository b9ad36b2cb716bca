#pragma once
// The open Run Command window: one catalog action, the schema its form is
// drawn from, the arguments being edited and the revision they were
// prepared against.

#include <cstdint>
#include <optional>
#include <string>

#include "common/json/json.h"
#include "ui/widgets/json_value_editor.h"

namespace tavelu::desktop {

struct RunCommandState {
  std::string action;
  std::string title;
  // The plugin whose catalog translates the title.
  std::optional<std::string> plugin;
  json::Value schema;
  json::Value arguments;
  // 0 none, 1 pixels, 2 geometry, 3 not in the catalog.
  std::uint8_t access = 3;
  std::uint64_t captured_revision = 0;
  // The last run's outcome; empty shows nothing.
  std::string status;
  // The JSON texts of the properties edited as text.
  ui::JsonTextBuffers texts;
  // The form's height last frame, for its scroll area.
  float form_height = 0;
};

}  // namespace tavelu::desktop
