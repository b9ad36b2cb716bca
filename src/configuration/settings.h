#pragma once
// settings.json as a whole: where it is read from, its limits and version,
// the order in which its sections are read and checked, and how a Settings
// value is rendered and written back. Every failure is one English message;
// a reading failure keeps the pattern and values of a message composed from
// the catalog, for the interface.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "common/composed_text.h"
#include "common/json/json.h"
#include "common/result.h"
#include "configuration/appearance.h"
#include "configuration/brush_presets.h"
#include "configuration/keymap.h"
#include "configuration/movement_preferences.h"
#include "configuration/new_canvas_preferences.h"
#include "configuration/painting_preferences.h"
#include "configuration/plugin_preferences.h"
#include "configuration/selection_sampling.h"

namespace tavelu::configuration {

// The largest settings text, before byte-order marks are skipped.
inline constexpr std::size_t kMaxSettingsBytes = 1048576;

struct Settings {
  Appearance ui;
  PaintingPreferences painting;
  LibraryWire brush_presets;
  PluginPreferences plugins;
  SelectionSampling selection;
  MovementPreferences movement;
  NewCanvasPreferences new_canvas;
  Keymap keybindings;
  // The file these settings were read from and are saved to.
  std::filesystem::path path;
  // The whole root object as last parsed, so members this program does not
  // own survive a read and a write unchanged.
  json::Value root;
};

// The ids of the plugins the user switched off, for the plugin registry.
std::span<const std::string> disabled_plugin_ids(const Settings& settings);

// A missing file (or folder on the way) gives the defaults for the path.
Result<Settings, ComposedText> load_settings_file(const std::filesystem::path& path);
// The path becomes the result's path.
Result<Settings, ComposedText> parse_settings_json(std::string_view text, const std::filesystem::path& path);
Settings default_settings(const std::filesystem::path& path);

// The object that would be written, after every section's check.
Result<json::Value, std::string> settings_to_value(const Settings& settings);
// The file's bytes: indented, members in byte order, a final line feed.
Result<std::string, std::string> settings_to_json_text(const Settings& settings);

// Writes through "<name without its extension>.json.tmp" beside the target
// and an atomic replace, so readers see the old or the new file, never part.
Result<void, std::string> write_json_file_atomically(const std::filesystem::path& path, std::string_view bytes);
// Renders the settings and, when that succeeds, writes them to their own path.
Result<void, std::string> save_settings(const Settings& settings);

}  // namespace tavelu::configuration
