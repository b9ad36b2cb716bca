#pragma once
// Deriving, installing and caching the composition state: what every
// structural edit must prove renderable before it is applied, and what the
// renderer then uses. Derivations never touch the document; a failure
// returns its message and changes nothing.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "engine/composition/composition_state.h"
#include "engine/document/composition.h"
#include "engine/history/document_state.h"

namespace tavelu::engine {

struct Document;

// The candidate inputs of one derivation; all borrowed.
struct DerivationInputs {
  const Graph& graph;
  const std::optional<GroupTree>& tree;
  std::span<const LayerRecord> layers;
  std::span<const uint32_t> blend_modes;
  std::span<const uint8_t> opacities;
  uint64_t next_group_id;
  const MaskState& masks;
  // Also match every feature against the compositor backend.
  bool check_capabilities;
};

// The document supplies the backend, the canvas size and its installed
// adjustment plans for reuse.
Result<CompositionState, std::string> derive_composition_state(const Document& document,
                                                               const DerivationInputs& inputs);
// Opacities come from the document's rasters by layer id (255 for an id it
// does not hold), masks from the document.
Result<CompositionState, std::string> derive_composition_for_layer_list(const Document& document, const Graph& graph,
                                                                        const std::optional<GroupTree>& tree,
                                                                        std::span<const LayerRecord> layers,
                                                                        std::span<const uint32_t> blend_modes,
                                                                        uint64_t next_group_id, bool check);
// From the document's own graph, tree, layers and rasters, capabilities checked.
Result<CompositionState, std::string> derive_current_composition(const Document& document, const MaskState& masks);
// The same with a candidate tree.
Result<CompositionState, std::string> derive_adjustment_composition(const Document& document,
                                                                    const std::optional<GroupTree>& tree,
                                                                    const MaskState& masks);
// Derives from the document itself without capability checks and installs
// the result; on failure the installed state stays.
Result<void, std::string> refresh_composition_state(Document& document);
// Drops the cache, replaces the installed state and advances the generation.
void install_composition_state(Document& document, CompositionState state);

// True when the cached snapshot still matched (only quick checks ran), false
// when it was rebuilt (or cleared without a backend).
Result<bool, std::string> ensure_composition_cache(Document& document);

// Records a structural edit: commits anything pending first, then the
// before-state with its raster and mask parts as one step, and damages the
// whole canvas.
void commit_document_state(Document& document, Composition before, std::optional<RasterPart> raster_part,
                           std::optional<MaskChange> mask_part);
// The last steps of that: commits the pending before-state, which holds the
// structural entry, clears the render error and damages the whole canvas.
void commit_pending_document_state(Document& document);

// The graph that stands for the document's composition: the effective graph,
// else its own enabled graph, else the default stack of its rasters.
Graph document_graph_snapshot(const Document& document);

std::vector<uint32_t> raster_blend_modes(const Document& document);
std::vector<uint8_t> raster_opacities(const Document& document);

// Full derivations run in this process (for tests and benchmarks).
uint64_t composition_derivation_count();

}  // namespace tavelu::engine
