#pragma once
// The two text forms of a dock layout and their reader. The layout text is
// the layout alone, indented, members in the record order, node rectangles
// zeroed and the default dock texts, so it changes only with the
// arrangement; the snapshot wraps it with the registered panel ids and
// sorts every object's keys. The reader takes either and keeps only
// layouts that pass the layout check.

#include <string>
#include <string_view>
#include <optional>
#include <vector>

#include "common/result.h"
#include "desktop/docking/dock_layout.h"

namespace tavelu::desktop {

// A snapshot's text is read only up to this size.
inline constexpr std::size_t max_layout_snapshot_bytes = 1048576;

struct LayoutSnapshot {
  DockLayout layout;
  std::vector<std::string> known_panels;

  bool operator==(const LayoutSnapshot&) const = default;
};

// Known panels of a snapshot that lists none.
std::vector<std::string> default_known_panels();

// Fails only with the JSON writer's message.
Result<std::string, std::string> dock_layout_to_json_text(const DockLayout& layout);

// {"dock": the layout text's value, "known_panels": the panel ids in id
// order, "version": 1}, indented, keys sorted at every level.
Result<std::string, std::string> layout_snapshot_to_json_text(const DockLayout& layout, const PanelTable& panels);

// A snapshot text, or a bare layout text; none for anything that does not
// read or whose layout fails the layout check. No reason is given: callers
// word the failure.
std::optional<LayoutSnapshot> read_workspace_layout_snapshot(std::string_view text);

}  // namespace tavelu::desktop
