#pragma once
// The dock layout file beside settings.json: the arrangement in force and up
// to 16 named layouts, each a layout snapshot, in one JSON object
// {"version": 2, "current", "active", "layouts"}, at most 8 MiB. A file that
// is one snapshot is the earlier form: it reads as the one layout "Default".
// A file that could not be read at start is never written in that run.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "common/json/json.h"
#include "common/result.h"
#include "common/text_key.h"
#include "desktop/docking/dock_layout.h"
#include "i18n/composed_text.h"

namespace tavelu::desktop {

inline constexpr std::size_t max_workspace_file_bytes = 8 * 1024 * 1024;
inline constexpr std::size_t max_named_layouts = 16;
inline constexpr std::size_t max_known_panels = 128;
inline constexpr std::size_t max_known_panel_id_bytes = 256;

inline constexpr std::string_view dock_layout_file_name = "workspace.json";
inline constexpr std::string_view layout_backup_file_name = "workspace.before-plugin-windows.json";
// The name a layout read from an earlier file or made at start takes.
inline constexpr std::string_view default_layout_name = "Default";

// Messages, shown after the status prefixes below.
inline constexpr std::string_view workspace_file_too_large = tr_key("Workspace file exceeds 8 MiB");
inline constexpr std::string_view invalid_layout_inventory = tr_key("Invalid workspace layout inventory");
inline constexpr std::string_view invalid_layout_snapshot = tr_key("Invalid workspace layout snapshot");
inline constexpr std::string_view panel_inventory_too_large = tr_key("Workspace panel inventory exceeds its limit");
// Patterns filled with the start-up message.
inline constexpr const char* workspace_file_preserved = tr_key("Workspace file preserved: {}");
inline constexpr std::string_view layout_file_is_link = "The workspace layout file must not be a symbolic link";
inline constexpr std::string_view layout_file_not_ours = "The workspace layout file path holds another kind of file";
// Status patterns, filled with a message.
inline constexpr const char* layout_save_failed = tr_key("Layout Save Failed: {}");
inline constexpr const char* workspace_file_not_loaded = tr_key("Workspace File Not Loaded: {}");

// What the application keeps of the file, on the GUI thread.
struct WorkspaceLayouts {
  // The name the user types for a new named layout.
  std::string new_layout_name;
  std::optional<std::string> active;
  // Set when the file could not be read at start; the file is then never written.
  std::optional<std::string> load_error;
  // By the bytes of the names.
  std::map<std::string, json::Value, std::less<>> layouts;
  // The compact text of the file's current arrangement as read; from then on
  // the layout text the change detector saw last.
  std::string current_text;

  bool operator==(const WorkspaceLayouts&) const = default;
};

// The files beside settings.json.
std::filesystem::path dock_layout_file_path(const std::filesystem::path& settings_path);
std::filesystem::path layout_backup_file_path(const std::filesystem::path& settings_path);

// A stored snapshot must read as one and list at most 128 panel ids of at
// most 256 bytes.
Result<void, std::string> validate_layout_snapshot_value(const json::Value& value);

Result<WorkspaceLayouts, std::string> read_workspace_layouts_file(std::string_view bytes);

// The file's bytes with `snapshot` as the current arrangement: members
// version, current, active, layouts, indented, keys inside values sorted.
Result<std::string, std::string> workspace_layouts_file_text(const WorkspaceLayouts& layouts,
                                                             const json::Value& snapshot);

// Writes the file through a temporary "json.tmp" file and an atomic
// replace; refused while the record holds a load error, and over anything
// at the path that is not a workspace layout file.
Result<void, i18n::ComposedText> write_workspace_layouts_file(const WorkspaceLayouts& layouts,
                                                              const json::Value& snapshot,
                                                              const std::filesystem::path& path);

// The snapshot of a layout with the registered panels, as a JSON value.
Result<json::Value, std::string> snapshot_workspace_layout(const DockLayout& layout, const PanelTable& panels);

// What the save of the arrangement in force needs of the application.
struct ActiveLayoutSave {
  const WorkspaceLayouts& layouts;
  const DockLayout& live_layout;
  // The layout held aside, saved instead of the live one while there is one.
  const DockLayout* held_layout = nullptr;
  const PanelTable& panels;
  const std::filesystem::path& file;
  bool capture_pending = false;
};

enum class LayoutSaveOutcome : std::uint8_t { saved, deferred, failed };

struct LayoutSaveResult {
  LayoutSaveOutcome outcome = LayoutSaveOutcome::saved;
  // For a failure: the status text ("Layout Save Failed: " and the message).
  i18n::ComposedText status_text;
};

// Nothing is written while a capture is pending (deferred). On saved the
// caller clears its pending-change mark; on failed it shows the status text
// and keeps the mark.
LayoutSaveResult save_active_workspace_layout(const ActiveLayoutSave& save);

}  // namespace tavelu::desktop
