#pragma once
// The dock layout at start: the file beside settings.json read within its
// limits, the arrangement it holds adapted to the panels registered now, or
// the default arrangement when there is none to use.

#include <filesystem>
#include <optional>
#include <string>

#include "configuration/appearance.h"
#include "desktop/docking/dock_layout.h"
#include "desktop/docking/workspace_layouts.h"

namespace tavelu::desktop {

struct DockLayoutStart {
  DockLayout layout;
  WorkspaceLayouts layouts;
  // "Workspace File Not Loaded: " and the reason, when the file was there
  // but could not be read; the record then keeps the reason as its load
  // error, so the file is left as it is for the whole run.
  std::optional<i18n::ComposedText> status_text;
};

// The file's text as read at start: none when the file does not exist.
Result<std::optional<WorkspaceLayouts>, std::string> read_dock_layout_file(const std::filesystem::path& path);

// A missing file, one that fails to read, or a current arrangement that
// does not read all give the default arrangement for the start-up width,
// kept as the only named layout "Default", active (with the file's record
// when it read). A saved arrangement whose panel list predates the toolbox
// is first copied once to the backup file (never replacing one). Either
// way the tabs are reconciled with the registered panels, and the record's
// current text becomes the result's layout text.
DockLayoutStart load_dock_layout(const std::filesystem::path& settings_path,
                                 const configuration::Appearance& appearance, const PanelTable& panels);

}  // namespace tavelu::desktop
