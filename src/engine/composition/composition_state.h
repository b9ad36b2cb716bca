#pragma once
// The compositing graph of a document and what was derived from it for
// rendering: the installed composition state, the generation counter every
// installation advances, and the compositor backend the session bound.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/graph/graph.h"
#include "engine/graph/graph_step.h"

namespace tavelu::engine {

// The compositor backend the painting session binds; the engine only holds it.
struct NativeBackend;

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
  // The graph node that composites each group / applies each adjustment.
  std::map<uint64_t, uint32_t> group_nodes;
  std::map<uint64_t, uint32_t> adjustment_nodes;
};

struct DocumentCompositing {
  Graph graph;
  CompositionState installed;
  uint64_t generation = 0;
  std::shared_ptr<NativeBackend> backend;
};

}  // namespace tavelu::engine
