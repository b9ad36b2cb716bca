#pragma once
// The group tree expanded into one flat compositing graph: isolated groups
// composite onto a transparent base and are blended, pass-through groups
// composite onto what lies below and are mixed back, adjustments are effect
// nodes mixed by their opacity, and enabled masks enter through mask sources.

#include <cstdint>
#include <map>
#include <span>
#include <string>

#include "common/result.h"
#include "engine/graph/graph.h"
#include "engine/groups/group_tree.h"
#include "engine/masks/mask_state.h"

namespace tavelu::engine {

struct GroupExpansionInputs {
  const GroupTree& tree;
  // The document's graph; it must be linked.
  const Graph& graph;
  std::span<const uint64_t> layer_ids;
  std::span<const uint32_t> blend_modes;
  std::span<const uint8_t> opacities;
  // Its enabled masks take part; its ids are the graph's mask context.
  const MaskState& masks;
  // Expand every adjustment and per-layer filter, even where it has no effect.
  bool force = false;
};

struct GroupGraphExpansion {
  Graph graph;  // enabled, not linked
  std::map<uint64_t, uint32_t> group_nodes;
  std::map<uint64_t, uint32_t> adjustment_nodes;
};

// The expanded graph, validated for the layer count and the masks' ids.
Result<GroupGraphExpansion, std::string> expand_group_graph(const GroupExpansionInputs& inputs);

// The ids of the items, in order.
std::vector<uint64_t> collect_mask_ids(std::span<const MaskMetadata> items);

}  // namespace tavelu::engine
