#pragma once
// The Layers panel's first row: New Layer, Clear, the Layer Groups menu,
// New Adjustment, Arrange, the layer actions menu and the raster layer
// count. It never edits the document: it queues panel requests or desktop
// commands.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/action.h"
#include "desktop/panels/layers/menu_drawing.h"

namespace tavelu::engine {
struct Document;
}

namespace tavelu::desktop {

struct App;
struct GroupQueryResult;

struct LayersToolbarInputs {
  std::optional<std::uint64_t> active_group;
  // A group or a controller, not a raster layer, is the active item.
  bool group_or_adjustment_active = false;
  // The document's selected ids in document order.
  std::vector<std::uint64_t> selected_layer_ids;
};

LayersToolbarInputs layers_toolbar_inputs(const App& app);

// No group or controller is active and no selected layer is pixel- or
// transparency-locked.
bool clear_layer_enabled(const engine::Document& document, const LayersToolbarInputs& inputs);

// Every selected layer has one parent (the root counts as one); true with
// none selected.
bool selection_shares_parent(const engine::Document& document);

// Where "Move Selected Layers Here" puts the selection in group `group`:
// after the children that stay.
std::uint64_t move_here_index(const GroupQueryResult& query, std::uint64_t group,
                              std::span<const std::uint64_t> selected_ids);

// "3 / 16".
std::string raster_layer_count_text(const engine::Document& document);

// The row's items flowed over as many lines as the column needs (see
// `flow_row`), the count at the right end of the last line, or of one
// more line of its own.
struct ToolbarFlow {
  RowFlow items;
  bool count_starts_line = false;
};
ToolbarFlow flow_toolbar(std::span<const float> widths, float count_width, float row_width, float gap);

void show_layers_toolbar(App& app, const LayersToolbarInputs& inputs, std::vector<Action>& pending);

}  // namespace tavelu::desktop
