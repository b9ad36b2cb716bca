#pragma once
// Saving, switching and deleting named workspace layouts (the request
// `workspace.named`): the change is worked out on a copy of the record, the
// layout file is written from that copy, and only then does the App take
// it. Outcomes go to "workspaces.result", failures also to the status line.

#include <optional>
#include <string>
#include <string_view>

#include "common/json/json.h"
#include "common/result.h"
#include "common/text_key.h"
#include "desktop/docking/dock_layout.h"
#include "desktop/docking/panel_tab.h"
#include "desktop/docking/workspace_layouts.h"

namespace tavelu::desktop {

struct App;

inline constexpr std::string_view workspaces_result_state = "workspaces.result";

inline constexpr std::string_view named_layouts_during_preview =
    tr_key("Named workspace changes are unavailable during preview capture");
inline constexpr std::string_view missing_workspace_name = tr_key("Missing workspace name");
inline constexpr std::string_view invalid_workspace_name = tr_key("Invalid workspace name");
inline constexpr std::string_view saved_layout_not_found = tr_key("Saved workspace layout not found");
inline constexpr std::string_view invalid_saved_layout = tr_key("Invalid saved workspace layout");
inline constexpr std::string_view workspace_name_exists =
    tr_key("Workspace name already exists; explicitly replace it to save again");
inline constexpr std::string_view too_many_named_layouts = tr_key("At most 16 named workspace layouts are supported");
inline constexpr std::string_view unknown_workspace_operation = tr_key("Unknown workspace operation");

struct NamedLayoutFacts {
  const WorkspaceLayouts& layouts;
  // The layout held aside when there is one, else the live one.
  const DockLayout& current;
  const PanelTable& panels;
  bool preview_capture = false;
  // Something is under way that a switch would break (a contact, an open
  // transform or liquify with work, a window being dragged or moved).
  bool switch_blocked = false;
};

struct NamedLayoutChange {
  WorkspaceLayouts layouts;
  // The arrangement in force, as the file's "current".
  json::Value snapshot;
  // "switch": the layout that becomes the live one.
  std::optional<DockLayout> switched;
};

// `operation` is the request's word (none counts as empty), `value` its value.
Result<NamedLayoutChange, std::string> plan_named_layout(const NamedLayoutFacts& facts, std::string_view operation,
                                                         const json::Value& value);

void perform_named_layout(App& app, const json::Value& request);

}  // namespace tavelu::desktop
