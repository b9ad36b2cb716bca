#pragma once
// Merges of listed layers: the plain compositor render of a list of layers
// (merge down, and merge visible without groups, commit it themselves), and
// the merge of selected layers into one layer under their deepest common
// parent group, planned on copies and then run as one history step.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "engine/composition/composition_state.h"
#include "engine/document/layer_record.h"
#include "engine/graph/graph.h"
#include "engine/groups/group_tree.h"

namespace tavelu::engine {

struct Document;

// Merges of listed layers render through the compositor library: "Compositor
// library is required to merge layers" without one.
Result<void, std::string> check_merge_compositor(const Document& document);

// Renders the listed layers (bottom first) into a new canvas-sized plane:
// through the effective graph with the flag, else through the linked graph
// rebuilt for the list, else as a plain stack. Changes nothing.
Result<std::vector<uint32_t>, std::string> merge_document_layers(const Document& document,
                                                                 std::span<const uint64_t> indices,
                                                                 bool use_effective_graph);

// The merged pixels are the selected layers alone over transparency.
inline constexpr const char* kSelectedOnlyTransparent = "selected_only_transparent";

struct SelectedMergePlan {
  std::vector<uint64_t> layer_ids;  // bottom to top
  std::vector<uint64_t> consumed_hidden_ids;
  std::vector<uint64_t> interleaved_unselected_ids;
  std::vector<uint64_t> lifted_layer_ids;
  std::vector<uint64_t> projected_group_ids;
  std::string backdrop_policy = kSelectedOnlyTransparent;
  std::optional<uint64_t> common_parent_id;  // none: the root
  uint64_t parent_index = 0;
  uint64_t layer_id = 0;
  uint64_t width = 0;
  uint64_t height = 0;
  uint64_t output_buffer_bytes = 0;
  bool changes_stacking = false;
  uint64_t projected_nodes = 0;
  uint64_t final_nodes = 0;
  std::vector<uint64_t> selected_positions;  // ascending
  std::vector<LayerRecord> new_records;
  std::optional<GroupTree> new_tree;
  Graph new_graph;
  Graph projected_graph;
  CompositionState composition;
  uint64_t merged_position = 0;
};

// Plans the merge of 2 to 16 layers, given by id in any order; changes nothing.
Result<SelectedMergePlan, std::string> merge_selected_layers(const Document& document,
                                                             std::span<const uint64_t> layer_ids);
// Plans, renders and commits; gives the merged layer's id (the topmost
// selected layer's).
Result<uint64_t, std::string> run_selected_merge(Document& document, std::span<const uint64_t> layer_ids);

}  // namespace tavelu::engine
