#pragma once
// Small operations on desktop state that the frame, the requests and the
// commands share: the settings window's drafts, saving the settings through
// the catalog, changing one command's shortcuts, publishing the named
// layouts, flattening a preview image over the checkerboard, and releasing
// the draft window.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/composed_text.h"
#include "configuration/movement_preferences.h"
#include "configuration/selection_sampling.h"
#include "configuration/settings.h"
#include "engine/brush/brush_parameters.h"

namespace tavelu::application {
struct PaintingSession;
}

namespace tavelu::desktop {

struct App;
struct DraftWindowState;
struct WorkspaceLayouts;

// The values in force when the settings window opened, beside its copy of
// the settings file.
struct PaintingDraft {
  configuration::SelectionSampling selection;
  configuration::MovementPreferences movement;
  // Without the two colours.
  engine::Parameters brush;
};

// The settings sections that reach the session while the window previews
// them.
struct PreviewedSections {
  configuration::SelectionSampling selection;
  configuration::MovementPreferences movement;
  configuration::PaintingPreferences painting;
};
PreviewedSections previewed_sections(const configuration::Settings& settings);

// What the settings window edits; its pages draw from here.
struct SettingsDrafts {
  std::optional<configuration::Settings> draft;
  std::optional<PaintingDraft> painting;
  // The sections of the settings the session last took from the window.
  std::optional<PreviewedSections> previewed;
  std::string text;
  std::string text_error;
  std::string search;
  bool opened_by_call = false;
  bool page_flag = false;
};

// The movement options in force: the session's override, else its defaults.
configuration::MovementPreferences movement_in_force(const application::PaintingSession& session);
// The session's options of this moment, for the settings window to restore.
PaintingDraft painting_draft_of(const application::PaintingSession& session);

// Keeps the current page.
inline constexpr std::uint8_t keep_settings_page = 255;

// Opens the settings window; an open window with a draft keeps its edits.
void open_settings_window(App& app, std::uint8_t page);

// settings.update with the application's settings; the message on failure.
std::optional<std::string> save_settings(App& app);

// Replaces one command's shortcuts and saves. Nothing changes unless the
// save succeeds: the keybindings and the preset library are built aside
// and committed together. The message, as the interface shows it, on failure.
std::optional<ComposedText> set_command_shortcuts(App& app, std::size_t row, std::string_view text);

// {"active", "names", "writable", "error", "limit": 16}.
json::Value workspaces_state_value(const WorkspaceLayouts& layouts);
// The value above as the session's "workspaces.actual".
void publish_workspaces_state(App& app);

struct GuiImage {
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  float width_points = 0;
  float height_points = 0;
};

// Display words (0xAARRGGBB, straight alpha) to opaque RGBA over 12-pixel
// checkerboard cells.
GuiImage flatten_preview_image(const std::vector<std::uint32_t>& pixels, std::uint32_t width, std::uint32_t height);

// Releases what an open draft window owns; the caller empties the slot.
void drop_draft_window_state(std::optional<DraftWindowState>& state);

}  // namespace tavelu::desktop
