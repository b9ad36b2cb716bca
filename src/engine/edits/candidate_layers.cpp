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
  const Graph& graph = document.compositing.graph;
  const std::vector<uint64_t> new_ids = layer_ids_of({layers.begin(), layers.end()});
  if (graph.linked) {
    const std::vector<uint64_t> old_ids = layer_ids_of(document.layers.records);
    std::vector<uint32_t> modes;
    modes.reserve(layers.size());
    for (const LayerRecord& layer : layers) {
      const uint64_t id = filter_source && layer.id == filter_source->target_layer_id ? filter_source->source_layer_id
                                                                                      : layer.id;
      const std::optional<uint64_t> index = layer_index_of(document, id);
      modes.push_back(index ? document.layers.rasters[*index].blend_mode : 0u);
    }
    return build_linked_graph(graph, {modes, old_ids, new_ids, filter_source, std::nullopt});
  }
  Graph relinked = clone_graph(graph);
  for (Node& node : relinked.nodes) {
    auto* layer = node.kind.get_if<NodeKind::Layer>();
    if (!layer) continue;
    if (layer->index >= document.layers.records.size()) return fail(std::string("Invalid layer reference"));
    const uint64_t id = document.layers.records[layer->index].id;
    const auto found = std::find(new_ids.begin(), new_ids.end(), id);
    if (found == new_ids.end()) return fail(std::string("Layer is referenced by an image node; remove that node first"));
    layer->index = static_cast<uint64_t>(found - new_ids.begin());
  }
  auto compiled = validate_compositing_graph(relinked, layers.size(), {});
  if (!compiled.ok()) return fail(std::move(compiled).error());
  return relinked;
}

}  // namespace tavelu::engine
