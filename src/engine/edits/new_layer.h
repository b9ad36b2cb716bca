#pragma once
// Adding one empty layer: the plan places it (above the active layer, below
// a given layer, or on top of a group or the root level), checks the limits
// and derives everything on copies; applying it is one history step.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "engine/composition/composition_state.h"
#include "engine/document/layer_record.h"
#include "engine/graph/graph.h"
#include "engine/groups/group_tree.h"

namespace tavelu::engine {

struct Document;

inline constexpr const char* kNewLayerLimitMessage = "Layer count, pixel or identity limit reached";

// Where the new layer goes. A parent id of 0 is the root level.
struct NewLayerPlacement {
  std::optional<uint64_t> parent_id;
  std::optional<uint64_t> below_layer_id;
};

// The document after the new layer, as derived before anything changes;
// dropping it changes nothing.
struct NewLayerPlan {
  std::vector<LayerRecord> records;
  Graph graph;
  CompositionState composition;
  std::optional<GroupTree> tree;
  uint64_t index = 0;  // the new layer's stack position
};

Result<NewLayerPlan, std::string> plan_new_layer(const Document& document, const NewLayerPlacement& placement);

// The new layer will show: no hidden group holds it, and the graph follows
// the layer stack (linked, or not enabled).
bool plan_renders_new_layer(const NewLayerPlan& plan);

// Inserts the transparent layer, makes it the active and only selected
// layer with the paint target on its pixels, and records one history step.
void apply_new_layer_plan(Document& document, NewLayerPlan plan);

}  // namespace tavelu::engine
