#pragma once
// Starting an action from the desktop: at once when it takes nothing, else
// through its parameter form, prefilled with what the user works with now
// (fill and selection sampling, the line-art reference, the resolution);
// the command tool switch that holds the canvas until the desktop is idle.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/json/json.h"
#include "desktop/windows/run_command/action_form_request.h"
#include "ui/frame_clock.h"

namespace tavelu::application {
struct PaintingSession;
}

namespace tavelu::plugins {
struct ActionDefinition;
}

namespace tavelu::desktop {

struct App;

// Which adjustment a preview form shows: hue/saturation, brightness and
// contrast, grayscale, threshold or posterize (quantization).
enum class AdjustmentPreviewKind : std::uint8_t { hsl = 0, tonal = 1, grayscale = 2, quantization = 3 };

// The form a launch opened, as the Run Command window takes it.
struct ActionFormLaunch {
  // 2 an adjustment preview, 255 a plain parameter form.
  std::uint8_t form_kind = 255;
  std::optional<AdjustmentPreviewKind> preview;
  // Of an adjustment preview: the layer it previews and the document it saw.
  std::uint64_t layer_id = 0;
  std::string layer_name;
  std::uint64_t document_revision = 0;
  ui::Instant opened_at{};
  ActionFormRequest request;
  std::string title;
  std::optional<std::string> plugin;
  // The launched id's tool state, 3 when it is not a tool.
  std::uint8_t tool_mode = 3;
  bool resolution_form = false;
  std::uint64_t document_identity = 0;
};

struct PreparedActionForm {
  // Runs at once with {}: a mutating action that takes nothing.
  bool run_now = false;
  json::Value schema;
  json::Value arguments;
};

// The schema with the prefilled defaults and the form's first arguments.
PreparedActionForm prepare_action_form(const plugins::ActionDefinition& definition, std::string_view action,
                                       const application::PaintingSession& session, const json::Value& arguments);

// The adjustment a form's first arguments preview, when they read.
std::optional<AdjustmentPreviewKind> adjustment_preview_kind(std::string_view action, const json::Value& arguments);

// The tool table's byte of an id: 3 when it is no tool, 2 for a tool whose
// plugin library is not there to run it, 0 for a usable tool.
std::uint8_t registered_tool_state(const application::PaintingSession& session, std::string_view id);

void open_action_form(App& app, std::string_view action, json::Value arguments);

// The form's window closed it (Run, Cancel, or its close box).
void close_action_form(App& app);

// The desktop's copies after an action ran from a launch.
void sync_tool_state_from_session(App& app);
// Clears the pending switch once nothing holds the canvas; every frame.
void finish_command_tool_switch(App& app);

// Idle enough for a tool click or a preview refresh: no contact, no
// pending launch or form that holds the canvas, no window that locks it,
// no queued command that can run, and no pointer button held.
bool canvas_is_idle(const App& app);
// The same without the pointer buttons (a plot may be dragged while idle).
bool canvas_idle_but_for_buttons(const App& app);

}  // namespace tavelu::desktop
