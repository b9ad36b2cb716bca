#pragma once
// The workspace file "TaVeLu.workspace.ini" beside settings.json: key=value
// lines with the brush's pressure response and stabilizer and the panel
// arrangement of the four docking panels, read once at start (bounded,
// normalised, migrated from files older than docking) and written back when
// the main window closes and at exit. Reading never fails: whatever cannot
// be read keeps its initial value, silently.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace tavelu::desktop {

inline constexpr std::string_view workspace_file_name = "TaVeLu.workspace.ini";
inline constexpr std::string_view workspace_file_header = "# TaVeLu workspace v1";
// A file at the path that is no workspace text is left alone.
inline constexpr std::size_t max_workspace_ini_bytes = 1024 * 1024;
inline constexpr std::string_view workspace_ini_is_link = "The workspace file must not be a symbolic link";
inline constexpr std::string_view workspace_ini_not_ours = "The workspace file path holds another kind of file";

// The four docking panels, in the order of every list of the file.
enum class WorkspacePanel : std::uint8_t { color = 0, brush = 1, navigator = 2, layers = 3 };
inline constexpr std::size_t workspace_panel_count = 4;

enum class PanelSide : std::uint8_t { left = 0, right = 1, floating = 2, top = 3, bottom = 4 };

struct PanelPlacement {
  PanelSide side = PanelSide::left;
  std::uint8_t order = 0;
  std::int32_t docked_size = 0;
  std::int32_t float_x = 0;
  std::int32_t float_y = 0;
  std::int32_t float_width = 0;
  std::int32_t float_height = 0;

  bool operator==(const PanelPlacement&) const = default;
};

using PanelPlacements = std::array<PanelPlacement, workspace_panel_count>;
using PanelNumbers = std::array<std::uint8_t, workspace_panel_count>;

PanelPlacements initial_panel_placements();

struct WorkspaceSettings {
  std::uint8_t tools_page = 0;  // 0 or 1
  std::int32_t tools_width = 224;
  std::int32_t layers_width = 208;
  bool swapped = false;
  bool tools_visible = true;
  bool layers_visible = true;
  std::uint8_t theme = 2;  // 0..2
  // 0xRRGGBB; none is the automatic accent.
  std::optional<std::uint32_t> accent;
  float stabilizer = 0.35f;
  bool pressure_size = true;
  bool pressure_opacity = false;
  float pressure_gamma = 1.0f;
  float pressure_minimum = 0.08f;
  bool dock_enabled = false;
  std::int32_t dock_left_width = 240;
  std::int32_t dock_right_width = 240;
  PanelNumbers dock_groups{0, 1, 2, 3};
  PanelNumbers dock_active{0, 1, 2, 3};
  PanelNumbers dock_tabs{0, 1, 2, 3};
  std::int32_t dock_top_height = 200;
  std::int32_t dock_bottom_height = 200;
  PanelPlacements placements = initial_panel_placements();

  bool operator==(const WorkspaceSettings&) const = default;
};

// The file beside settings.json.
std::filesystem::path workspace_file_path(const std::filesystem::path& settings_path);

// The record a text gives: every line applied in order, then the panel
// groups normalised, then a text without a dock_enabled line migrated.
WorkspaceSettings read_workspace_text(std::string_view text);
// The file's text read whole as UTF-8; a missing, unreadable or non-UTF-8
// file reads as the empty text.
WorkspaceSettings read_workspace_file(const std::filesystem::path& path);

// The header, then one line per key in the record's order, each ended by a
// line feed.
std::string workspace_file_text(const WorkspaceSettings& settings);

// Writes through "TaVeLu.workspace.ini.tmp" beside the target (created
// exclusively) and an atomic replace, making missing folders first; never
// through a link, never over a file that is not a workspace text. The
// failure is the message the callers drop.
Result<void, std::string> write_workspace_file(const WorkspaceSettings& settings, const std::filesystem::path& path);

}  // namespace tavelu::desktop
