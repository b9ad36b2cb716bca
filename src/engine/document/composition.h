#pragma once
// A value copy of every non-pixel part of a document, taken before a
// structural edit and put back by undo. Only the selection planes are shared
// with the document; pixels never enter it.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/document/document_info.h"
#include "engine/document/layer_record.h"
#include "engine/document/stored_transform.h"
#include "engine/graph/graph.h"
#include "engine/groups/group_tree.h"
#include "engine/masks/mask_state.h"
#include "engine/selection/selection_state.h"
#include "engine/workflow/workflow_graph.h"

namespace tavelu::engine {

struct Document;

// The compositing attributes of one raster, without its pixels.
struct LayerComposition {
  uint8_t visible = 1;
  uint8_t opacity = 255;
  uint32_t blend_mode = 0;

  bool operator==(const LayerComposition&) const = default;
};

struct Composition {
  MaskState raster_masks;
  std::optional<StoredTransform> last_transform;
  Graph graph;
  std::vector<LayerComposition> layers;
  WorkflowGraph workflow;
  std::vector<LayerRecord> layer_metadata;
  std::vector<uint64_t> selected_layer_ids;
  std::optional<GroupTree> groups;
  DocumentInfo document_info;
  uint64_t next_layer_id = 0;
  uint64_t next_group_id = 0;  // the starting value 1 is stored as 0
  SelectionState selection;
};

// The next group id as a composition stores it: the starting value 1 as 0.
inline uint64_t stored_next_group_id(uint64_t next_group_id) { return next_group_id == 1 ? 0 : next_group_id; }

Composition snapshot_document_state(const Document& document);
Composition clone_composition(const Composition& composition);

// Walking from `position`, true at the first raster whose blend mode or
// opacity differs from the recorded one; `position` moves past it.
bool raster_stack_changed_since_admission(const Document& document,
                                          const std::vector<uint32_t>& blend_modes,
                                          const std::vector<uint8_t>& opacities, uint64_t& position);

}  // namespace tavelu::engine
