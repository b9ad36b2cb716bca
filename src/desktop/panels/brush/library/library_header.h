#pragma once
// The command side of "My Brushes": Save Current Brush and the library
// menu (import, export, reload), the current brush captured as a preset,
// the draft the inline save form edits and its buttons, and the arguments
// of the preset actions.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/action_error.h"
#include "common/json/json.h"
#include "common/result.h"
#include "engine/brush/brush_parameters.h"

namespace tavelu::application {
struct PaintingSession;
}

namespace tavelu::plugins {
struct PluginRegistry;
}

namespace tavelu::desktop {

struct App;

// The save form's name field holds at most this many characters.
inline constexpr std::size_t preset_name_limit = 120;

struct CapturedBrush {
  std::string owner;
  std::string tool_id;
  engine::PresetParameters parameters;
};

struct PresetDraft {
  std::optional<std::uint64_t> preset_id;
  std::string name;
  std::string owner;
  std::string tool_id;
  std::string error;
  engine::PresetParameters parameters;
  std::uint64_t library_token = 0;
};

// The session's brush with its tool and the tool's owner; "brush_presets"
// errors for a missing tool, a tool that is not a brush or eraser, or one
// without an owner.
Result<CapturedBrush, ActionError> capture_current_brush(const application::PaintingSession& session,
                                                         const plugins::PluginRegistry& registry);

// A new preset's draft: named "My Brush" in the interface's language.
PresetDraft new_preset_draft(CapturedBrush captured, std::uint64_t library_token);

// name (untrimmed), owner, tool_id, parameters, expected_library_token and
// preset_id when renaming.
Result<json::Value, std::string> preset_upsert_arguments(const PresetDraft& draft);

// The library unchanged since the draft opened and a name that is not
// blank once trimmed.
bool preset_draft_can_save(const PresetDraft& draft, std::uint64_t current_token);

// brush.presets.export: path, expected_library_token and every preset id
// in library order.
json::Value preset_export_arguments(const App& app, const std::string& path);

// Import (false) or export every preset (true): through the file dialog on
// the main window, else through the action's form.
void run_library_file_action(App& app, bool export_all);

// The open draft of the save form; none while it is closed.
std::optional<PresetDraft>& preset_draft(App& app);

// can-save: Brush or Eraser in paint mode; contact-free: no pen contact.
void show_brush_library_header(App& app, bool can_save, bool contact_free);
void show_brush_library_menu(App& app, bool contact_free);
// The form's Save Preset and Cancel; true when the form is to close.
bool show_preset_draft_buttons(App& app, PresetDraft& draft);
// The whole inline form: Brush Name, the stale-library warning, buttons.
void show_preset_draft_form(App& app);

}  // namespace tavelu::desktop
