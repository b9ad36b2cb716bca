#include "desktop/docking/layout_startup.h"

#include <algorithm>
#include <span>
#include <system_error>
#include <utility>

#include "common/utf8.h"
#include "desktop/docking/default_layout.h"
#include "desktop/docking/layout_text.h"
#include "desktop/docking/tab_reconciliation.h"
#include "platform/atomic_file.h"
#include "platform/file_read.h"
#include "platform/path_kind.h"

namespace tavelu::desktop {

namespace {

// Made once: an existing copy is never replaced, and a failure is ignored
// (a partly written copy is removed, so a later start tries again).
void write_backup_once(const std::filesystem::path& path, std::string_view text) {
  auto created = platform::NewFile::create(path);
  if (!created || !created->has_value()) return;
  platform::NewFile file = std::move(**created);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  if (file.write_all({bytes, text.size()}).ok() && file.finish().ok()) return;
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

// The record of a layout made at start, as if read from its layout text.
WorkspaceLayouts record_of(const DockLayout& layout) {
  auto text = dock_layout_to_json_text(layout);
  if (!text) return {};
  auto read = read_workspace_layouts_file(*text);
  return read ? std::move(read).value() : WorkspaceLayouts{};
}

}  // namespace

Result<std::optional<WorkspaceLayouts>, std::string> read_dock_layout_file(const std::filesystem::path& path) {
  if (platform::path_kind_no_follow(path) == platform::PathKind::missing) return std::optional<WorkspaceLayouts>{};
  // One byte more than the limit tells an oversized file without reading it whole.
  auto bytes = platform::read_file_prefix(path, max_workspace_file_bytes + 1);
  if (!bytes) return fail(std::move(bytes).error().text);
  if (bytes->size() > max_workspace_file_bytes) return fail(std::string(workspace_file_too_large));
  if (!is_valid_utf8(*bytes)) return fail(std::string(platform::not_utf8_text_fault));
  auto layouts = read_workspace_layouts_file(*bytes);
  if (!layouts) return fail(std::move(layouts).error());
  return std::optional<WorkspaceLayouts>(std::move(layouts).value());
}

DockLayoutStart load_dock_layout(const std::filesystem::path& settings_path,
                                 const configuration::Appearance& appearance, const PanelTable& panels) {
  DockLayoutStart start;
  std::optional<WorkspaceLayouts> record;
  std::optional<std::string> load_error;
  std::optional<LayoutSnapshot> restored;

  auto read = read_dock_layout_file(dock_layout_file_path(settings_path));
  if (!read) {
    load_error = std::move(read).error();
    start.status_text = i18n::compose_text(workspace_file_not_loaded, {i18n::ComposedText(*load_error)});
  } else if (read->has_value()) {
    record = std::move(**read);
    restored = read_workspace_layout_snapshot(record->current_text);
  }

  if (restored) {
    const std::vector<std::string>& known = restored->known_panels;
    if (std::find(known.begin(), known.end(), "toolbox") == known.end())
      write_backup_once(layout_backup_file_path(settings_path), record->current_text);
    start.layout = std::move(restored->layout);
    reconcile_dock_tabs(start.layout, panels, std::span<const std::string>(known));
  } else {
    start.layout = build_default_dock_layout(appearance, startup_dock_width(appearance));
    reconcile_dock_tabs(start.layout, panels, std::nullopt);
    if (!record) {
      record = record_of(start.layout);
      record->load_error = std::move(load_error);
    }
  }

  start.layouts = std::move(*record);
  // The change detector's first text: the arrangement now in force.
  auto text = dock_layout_to_json_text(start.layout);
  start.layouts.current_text = text ? std::move(text).value() : std::string();
  return start;
}

}  // namespace tavelu::desktop
