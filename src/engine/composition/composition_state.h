#pragma once
// The compositing graph of a document and what was derived from it for
// rendering: the installed composition state, the generation counter every
// installation advances, the snapshot of the inputs last proven renderable,
// and the compositor backend the session bound.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/document/layer_record.h"
#include "engine/graph/graph.h"
#include "engine/graph/graph_step.h"
#include "engine/groups/group_tree.h"
#include "engine/masks/mask_state.h"

namespace tavelu::engine {

// The compositor backend the painting session binds; the engine only holds it.
struct NativeBackend;
struct AdjustmentPlans;

using LayerFlags = std::array<uint8_t, 16>;

// A derived, validated composition; a plain value moved into the document.
struct CompositionState {
  std::vector<GraphStep> compiled_graph;
  // The graph to render when it is not the document's own (mask composition
  // or group-tree expansion).
  std::optional<Graph> effective_graph;
  // Per layer in stack order: visible through every parent group.
  LayerFlags effective_visibility{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  // Per layer in stack order: owns an enabled raster mask.
  LayerFlags layer_has_mask{};
  std::shared_ptr<const AdjustmentPlans> adjustment_plans;
  // The graph node that composites each group / applies each adjustment.
  std::map<uint64_t, uint32_t> group_nodes;
  std::map<uint64_t, uint32_t> adjustment_nodes;
};

// The inputs of the last derivation that proved the document renderable with
// one backend; while they still match, a contact skips the derivation.
struct CompiledComposition {
  MaskState masks;
  Graph graph;
  std::vector<LayerRecord> layers;
  std::vector<uint32_t> blend_modes;
  std::vector<uint8_t> opacities;
  std::optional<GroupTree> group_tree;
  std::weak_ptr<NativeBackend> compositor;  // compared by identity
  uint64_t width = 0;
  uint64_t height = 0;
  uint64_t next_group_id = 0;
};

struct DocumentCompositing {
  Graph graph;
  CompositionState installed;
  uint64_t generation = 0;
  std::optional<CompiledComposition> cache;
  std::shared_ptr<NativeBackend> backend;
};

}  // namespace tavelu::engine
