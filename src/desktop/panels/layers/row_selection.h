#pragma once
// What a click on a layer row does to the selection, worked out without a
// frame: plain, Ctrl and Shift clicks against the visible rows and the
// anchor the last click left.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tavelu::engine {
struct Document;
}

namespace tavelu::desktop {

// "layer-selection-anchor": the selection as the last successful click
// left it (active and selected ids in layer-list order), its anchor and
// its active layer.
struct LayerSelectionAnchor {
  std::vector<std::uint64_t> selection;
  std::uint64_t anchor = 0;
  std::uint64_t active = 0;
};

struct SelectionClick {
  std::uint64_t clicked = 0;
  // The active and selected ids in layer-list order, and the active id.
  std::vector<std::uint64_t> selection;
  std::uint64_t active = 0;
  // Layer ids of the rows shown in this frame, top to bottom.
  std::vector<std::uint64_t> visible_rows;
  // Every layer id in layer-list order (for distances).
  std::vector<std::uint64_t> layer_order;
  std::optional<LayerSelectionAnchor> stored;
  bool ctrl = false;
  bool shift = false;
};

struct SelectionPlan {
  std::vector<std::uint64_t> layer_ids;
  std::uint64_t active = 0;
  std::uint64_t anchor = 0;
  bool operator==(const SelectionPlan&) const = default;
};

// The stored anchor while the selection and active layer are still the
// ones it saw and its row is shown; else the active layer when shown;
// else the clicked layer.
std::uint64_t resolve_selection_anchor(const SelectionClick& click);

// The "layer.selection.set" to send, or none (a range reaching a hidden
// row, Ctrl on the only selected layer).
std::optional<SelectionPlan> plan_selection_click(const SelectionClick& click);

// The inputs of a click on `clicked` as the document stands.
SelectionClick selection_click_for(const engine::Document& document, std::uint64_t clicked,
                                   std::span<const std::uint64_t> visible_rows);

}  // namespace tavelu::desktop
