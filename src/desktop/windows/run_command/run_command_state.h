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
  // Opened for the action that sets the document resolution: the form
  // shows the imported PNG density it replaces.
  bool resolution_action = false;
  std::uint64_t captured_revision = 0;
  // The last run's outcome; empty shows nothing.
  std::string status;
  // The JSON texts of the properties edited as text.
  ui::JsonTextBuffers texts;
  // The form's height last frame, for its scroll area.
  float form_height = 0;
  // The height the window's contents took last frame; when they grow past
  // the window (a result came, the form grew) the window grows with them.
  float content_height = 0;
  float window_width = 480;
  std::optional<float> grow_to;
};

}  // namespace tavelu::desktop
