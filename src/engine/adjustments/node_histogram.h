#pragma once
// Histograms of the image at one port of one compositing graph node: the
// graph as declared (source view) or as rendering evaluates it (actual
// view), cut so that the output shows the chosen image, then sampled by the
// compositor on the histogram grid.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "engine/graph/edge.h"
#include "tavelu/compositing.h"

namespace tavelu::engine {

struct Document;

enum class HistogramGraphView : uint8_t { source, actual };
enum class HistogramPort : uint8_t { input, output };

struct NodeHistogram {
  HistogramCounts counts{};
  // The node whose output image was counted.
  uint32_t resolved_node_id = 0;
  // The chosen view's graph before it was cut.
  bool graph_enabled = false;
};

// Removes every edge into `node_id`, the others keeping their order.
void remove_edges_into_node(std::vector<Edge>& edges, uint32_t node_id);

// One compositor record per raster in stack order; with `masked_render` a
// layer that owns an enabled mask is handed over opaque, its opacity being
// carried by its mask node.
std::vector<CompositeLayer> histogram_source_layers(const Document& document, bool masked_render);

// Fails with the first message that applies (the budget, the view's graph,
// the node and its port, the output, the compositor and the render plan).
// Prepares the mask render storage for the actual view; nothing else of the
// document changes.
Result<NodeHistogram, std::string> sample_histogram(Document& document, HistogramGraphView view, uint32_t node_id,
                                                    HistogramPort port, uint32_t input_index, uint32_t max_samples);

}  // namespace tavelu::engine
