#pragma once
// A candidate layer list is the list of layer records the document will have
// after an edit. These read, for each of its layers, what the document holds
// for that id today, and carry the compositing graph over to the list.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "engine/document/layer_record.h"
#include "engine/graph/graph.h"
#include "engine/graph/linked_graph.h"

namespace tavelu::engine {

struct Document;

inline constexpr const char* kLayerDoesNotExistMessage = "Layer does not exist";

// The index of the record with this id, if the document holds one.
std::optional<uint64_t> layer_index_of(const Document& document, uint64_t layer_id);

// Per candidate layer, the value of the document's raster with the same id;
// a layer the document does not hold yet takes raster `source`'s.
std::vector<uint32_t> source_blend_modes_for_layer_list(const Document& document,
                                                        std::span<const LayerRecord> layers, uint64_t source);
std::vector<uint8_t> source_opacities_for_layer_list(const Document& document, std::span<const LayerRecord> layers,
                                                     uint64_t source);
// The same with normal blending (0) for a layer the document does not hold.
std::vector<uint32_t> blend_modes_for_layer_list(const Document& document, std::span<const LayerRecord> layers);
// The same with full opacity for a layer the document does not hold.
std::vector<uint8_t> opacities_for_layer_list(const Document& document, std::span<const LayerRecord> layers);

// The document's graph for the candidate list: a linked graph is rebuilt to
// follow it (a filter source gives its target copies of the source's
// filters); a free graph keeps its nodes, with layer nodes renumbered, and
// fails when a node shows a layer the list drops. The result validates for
// the list's length.
Result<Graph, std::string> relink_graph_for_layers(const Document& document, std::span<const LayerRecord> layers,
                                                   std::optional<LinkedFilterSource> filter_source);
// The same for a list holding several copies at once, each taking its
// source's blend mode and, in a linked graph, copies of its filters.
Result<Graph, std::string> relink_graph_for_copies(const Document& document, std::span<const LayerRecord> layers,
                                                   std::span<const LinkedFilterSource> copies);

}  // namespace tavelu::engine
