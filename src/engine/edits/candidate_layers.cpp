/*
 * Looks up document values by layer id for a list of records that may differ from the document's
 * in order, length and membership, and fits the compositing graph to that list. The four list
 * functions share one walk over the layers and differ in the field they read and in the fallback
 * for an unknown id. The relink for a single source forwards to the one for several copies, which
 * either rebuilds a linked graph from modes and ids or renumbers the layer nodes of a clone. The
 * document itself is only read.
 */
#include "engine/edits/candidate_layers.h"

#include <algorithm>

#include "engine/document/document.h"
#include "engine/graph/validation.h"

namespace tavelu::engine {
namespace {

template <typename Value, typename Read>
std::vector<Value> per_layer(const Document& document, std::span<const LayerRecord> layers, Value fallback,
                             Read read) {
  std::vector<Value> values;
  values.reserve(layers.size());
  for (const LayerRecord& layer : layers) {
    // The index found among the records is used on the rasters, so the two lists have to stay
    // parallel.
    const std::optional<uint64_t> index = layer_index_of(document, layer.id);
    values.push_back(index ? read(document.layers.rasters[*index]) : fallback);
  }
  return values;
}

}  // namespace

std::optional<uint64_t> layer_index_of(const Document& document, uint64_t layer_id) {
  const auto& records = document.layers.records;
  const auto found =
      std::find_if(records.begin(), records.end(), [&](const LayerRecord& record) { return record.id == layer_id; });
  if (found == records.end()) return std::nullopt;
  return static_cast<uint64_t>(found - records.begin());
}

std::vector<uint32_t> source_blend_modes_for_layer_list(const Document& document,
                                                        std::span<const LayerRecord> layers, uint64_t source) {
  // The fallback is read before the walk, so `source` has to be a valid raster index even when the
  // document holds every listed layer; at() throws otherwise.
  return per_layer<uint32_t>(document, layers, document.layers.rasters.at(source).blend_mode,
                             [](const Raster& raster) { return raster.blend_mode; });
}

std::vector<uint8_t> source_opacities_for_layer_list(const Document& document, std::span<const LayerRecord> layers,
                                                     uint64_t source) {
  return per_layer<uint8_t>(document, layers, document.layers.rasters.at(source).opacity,
                            [](const Raster& raster) { return raster.opacity; });
}

std::vector<uint32_t> blend_modes_for_layer_list(const Document& document, std::span<const LayerRecord> layers) {
  return per_layer<uint32_t>(document, layers, 0u, [](const Raster& raster) { return raster.blend_mode; });
}

std::vector<uint8_t> opacities_for_layer_list(const Document& document, std::span<const LayerRecord> layers) {
  return per_layer<uint8_t>(document, layers, uint8_t{255}, [](const Raster& raster) { return raster.opacity; });
}

Result<Graph, std::string> relink_graph_for_layers(const Document& document, std::span<const LayerRecord> layers,
                                                   std::optional<LinkedFilterSource> filter_source) {
  if (!filter_source) return relink_graph_for_copies(document, layers, {});
  // A span of one element over the optional's own storage, which lives until the call returns.
  return relink_graph_for_copies(document, layers, std::span<const LinkedFilterSource>(&*filter_source, 1));
}

Result<Graph, std::string> relink_graph_for_copies(const Document& document, std::span<const LayerRecord> layers,
                                                   std::span<const LinkedFilterSource> copies) {
  const Graph& graph = document.compositing.graph;
  const std::vector<uint64_t> new_ids = layer_ids_of({layers.begin(), layers.end()});
  if (graph.linked) {
    const std::vector<uint64_t> old_ids = layer_ids_of(document.layers.records);
    std::vector<uint32_t> modes;
    modes.reserve(layers.size());
    for (const LayerRecord& layer : layers) {
      // A copy has no record in the document yet, so its mode is looked up under its source's id.
      // With a copy from 5 to 9, layer 9 gets the mode of layer 5. An id found neither way gets 0.
      uint64_t id = layer.id;
      for (const LinkedFilterSource& copy : copies) {
        if (copy.target_layer_id == layer.id) id = copy.source_layer_id;
      }
      const std::optional<uint64_t> index = layer_index_of(document, id);
      modes.push_back(index ? document.layers.rasters[*index].blend_mode : 0u);
    }
    return build_linked_graph(graph, {modes, old_ids, new_ids, std::nullopt, std::nullopt, copies});
  }
  Graph relinked = clone_graph(graph);
  for (Node& node : relinked.nodes) {
    auto* layer = node.kind.get_if<NodeKind::Layer>();
    if (!layer) continue;
    // Layer nodes hold a record index, so each goes from old index to id to new position. With old
    // ids 4, 7, 9 and the list 9, 4, a node with index 2 becomes 0, and one with index 1 fails
    // because 7 is gone.
    if (layer->index >= document.layers.records.size()) return fail(std::string("Invalid layer reference"));
    const uint64_t id = document.layers.records[layer->index].id;
    const auto found = std::find(new_ids.begin(), new_ids.end(), id);
    if (found == new_ids.end()) return fail(std::string("Layer is referenced by an image node; remove that node first"));
    layer->index = static_cast<uint64_t>(found - new_ids.begin());
  }
  // Only the success of the validation counts here; the compiled form is dropped and the
  // renumbered graph returned.
  auto compiled = validate_compositing_graph(relinked, layers.size(), {});
  if (!compiled.ok()) return fail(std::move(compiled).error());
  return relinked;
}

}  // namespace tavelu::engine
