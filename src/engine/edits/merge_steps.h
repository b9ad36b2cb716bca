#pragma once
// The steps every merge shares: the lock rule, the render of a graph over the
// document's rasters into a new canvas-sized plane, and the commit that puts
// the merged raster in place of the merged ones as one history step.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "engine/composition/composition_state.h"
#include "engine/document/layer_record.h"
#include "engine/document/raster.h"
#include "engine/graph/graph.h"
#include "engine/graph/graph_step.h"
#include "engine/groups/group_tree.h"
#include "engine/render/composite_layer.h"
#include "tavelu/compositing.h"

namespace tavelu::engine {

struct Document;
struct NativeBackend;
struct AdjustmentPlans;

// No listed layer is pixel-locked, then none is alpha-locked.
Result<void, std::string> check_merge_locks(std::span<const LayerRecord> records, std::span<const uint64_t> indices);

// The index of each id's record.
Result<std::vector<uint64_t>, std::string> map_layer_ids_to_indices(const Document& document,
                                                                    std::span<const uint64_t> layer_ids);

// Renders compiled steps (none: the layers as a plain stack) with the plans'
// tables into a whole-canvas target.
Result<void, std::string> render_steps_into(const NativeBackend& backend, std::span<const GraphStep> steps,
                                            std::span<const CompositeLayer> layers, const AdjustmentPlans* plans,
                                            uint64_t width, uint64_t height, std::vector<uint32_t>& target);

// Renders `graph` over every raster (storage order, no masks) through the
// compositor into a new transparent width x height plane.
Result<std::vector<uint32_t>, std::string> render_merge_subtree(const Document& document, const Graph& graph);

// What a merge puts in place of the merged rasters; everything was derived
// and checked on copies before.
struct MergedLayers {
  std::vector<LayerRecord> records;
  std::optional<GroupTree> tree;
  Graph graph;
  CompositionState composition;
  std::vector<uint64_t> merged_indices;  // ascending
  uint64_t merged_position = 0;
  Raster merged;
  uint64_t next_layer_id = 0;
};

// Removes the merged rasters, inserts the merged one, makes it active and the
// only selected layer, paints its pixels next, installs everything and
// records one history step.
void commit_merged_layers(Document& document, MergedLayers merged);

// The installed effective graph when there is one, else the document's graph.
Graph clone_effective_graph(const Document& document);
// True at the first listed raster whose blend mode is not normal.
bool any_layer_uses_blend_mode(std::span<const uint64_t> indices, std::span<const Raster> rasters);

}  // namespace tavelu::engine
