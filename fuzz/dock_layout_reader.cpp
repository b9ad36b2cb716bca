// The dock layout readers on any bytes: the layout snapshot reader and the
// dock layout file reader. An accepted snapshot passes the layout check and
// its layout text reads back to a layout written the same again (and so
// does its snapshot text); an accepted file writes a text that reads back
// to the same named layouts. Accepted layouts also go through the tab
// reconciliation and the tree edits, which must stay within the heap.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "desktop/docking/layout_text.h"
#include "desktop/docking/layout_validation.h"
#include "desktop/docking/tab_reconciliation.h"
#include "desktop/docking/tree_edits.h"
#include "desktop/docking/workspace_layouts.h"
#include "input.h"

namespace {

using namespace tavelu::desktop;
using tavelu::fuzz::check;

PanelTable panels() {
  PanelTable table;
  const std::pair<const char*, const char*> declared[] = {
      {"canvas", "canvas"}, {"toolbox", "tools"}, {"tool-options", "tool_options"}, {"color", "color"},
      {"layers", "layers"}, {"acme.palette", ""}};
  for (const auto& [id, builtin] : declared) {
    tavelu::plugins::PanelDefinition definition;
    definition.id = id;
    if (*builtin != '\0') definition.builtin = builtin;
    table.emplace(id, definition);
  }
  return table;
}

void snapshot_round_trip(const LayoutSnapshot& snapshot) {
  check(validate_saved_dock_layout(snapshot.layout.surfaces), "an accepted layout passes the check");
  const auto text = dock_layout_to_json_text(snapshot.layout);
  check(text.ok(), "an accepted layout writes its text");
  const auto again = read_workspace_layout_snapshot(text.value());
  check(again.has_value(), "the layout text reads back");
  const auto rewritten = dock_layout_to_json_text(again->layout);
  check(rewritten.ok() && rewritten.value() == text.value(), "the layout read back is written the same");
  const auto wrapped = layout_snapshot_to_json_text(snapshot.layout, panels());
  check(wrapped.ok(), "an accepted layout writes its snapshot");
  const auto unwrapped = read_workspace_layout_snapshot(wrapped.value());
  check(unwrapped.has_value() && unwrapped->layout == again->layout, "the snapshot reads back to the same layout");
}

// Edits on copies: every tab removed in turn, splits of every node, the
// reconciliation; none may leave the heap or touch a missing node.
void edit(const DockLayout& layout) {
  DockLayout reconciled = layout;
  reconcile_dock_tabs(reconciled, panels(), std::nullopt);
  DockLayout emptied = layout;
  for (std::size_t guard = 0; guard < 200; ++guard) {
    std::optional<TabLocation> first;
    for (std::size_t surface = 0; !first && surface < emptied.surfaces.size(); ++surface) {
      const DockTree* tree = tree_of(emptied.surfaces[surface]);
      for (std::size_t node = 0; tree != nullptr && !first && node < tree->nodes.size(); ++node)
        if (const DockLeaf* leaf = leaf_of(tree->nodes[node]); leaf != nullptr && !leaf->tabs.empty())
          first = TabLocation{surface, node, 0};
    }
    if (!first) break;
    remove_tab(emptied, *first);
  }
  for (std::size_t surface = 0; surface < layout.surfaces.size(); ++surface) {
    const DockTree* tree = tree_of(layout.surfaces[surface]);
    for (std::size_t node = 0; tree != nullptr && node < tree->nodes.size(); ++node) {
      DockLayout split = layout;
      (void)split_node(*tree_of(split.surfaces[surface]), node, SplitSide::below, 0.5f,
                       {builtin_tab(PanelKind::workflow)})
          .ok();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (const auto snapshot = read_workspace_layout_snapshot(bytes)) {
    snapshot_round_trip(*snapshot);
    edit(snapshot->layout);
  }
  const auto file = read_workspace_layouts_file(bytes);
  if (!file) return 0;
  const auto current = tavelu::json::parse(file.value().current_text);
  check(current.ok(), "the current text of an accepted file is JSON");
  const auto written = workspace_layouts_file_text(file.value(), current.value());
  // Indentation may take an accepted file of nearly 8 MiB past the bound.
  if (!written.ok()) return 0;
  const auto again = read_workspace_layouts_file(written.value());
  check(again.ok(), "the written file reads back");
  check(again.value().layouts == file.value().layouts && again.value().active == file.value().active,
        "the written file reads back to the same named layouts");
  return 0;
}
