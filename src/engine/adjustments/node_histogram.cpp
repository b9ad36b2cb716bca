/*
 * Counts the image at a node's port by rewiring a private copy of the graph so that the wanted
 * node feeds the output, then sampling the compiled result. The port is first resolved to the node
 * that produces the image. The graph is validated twice: before the cut, so that lookups work on a
 * valid graph, and after it, to obtain the steps to run. Masks are gathered only for the actual
 * view, and the layer records must be built with the same choice.
 */
#include "engine/adjustments/node_histogram.h"

#include <algorithm>
#include <utility>

#include "engine/composition/adjustment_plans.h"
#include "engine/composition/derivation.h"
#include "engine/composition/group_expansion.h"
#include "engine/composition/state_validation.h"
#include "engine/document/document.h"
#include "engine/graph/validation.h"
#include "engine/native_backend.h"
#include "engine/render/compositor_program.h"
#include "engine/render/mask_render_storage.h"

namespace tavelu::engine {
namespace {


auto refuse(const char* message) { return fail(std::string(message)); }

// Returns a pointer into the graph's node list, or null for an unknown id; changing that list can
// invalidate it.
const Node* find_node(const Graph& graph, uint32_t id) {
  const auto found = std::find_if(graph.nodes.begin(), graph.nodes.end(), [&](const Node& node) { return node.id == id; });
  return found == graph.nodes.end() ? nullptr : &*found;
}

// Image inputs only: coverage inputs and kinds without inputs have none.
bool is_image_input(NodeKindTag tag, uint32_t index) {
  return index < node_kind_input_count(tag) && !is_mask_coverage_port(tag, index);
}

bool holds_step(std::span<const CompositeStep> steps, StepOp op) {
  return std::any_of(steps.begin(), steps.end(),
                     [&](const CompositeStep& step) { return step.kind == static_cast<uint32_t>(op); });
}

}  // namespace

void remove_edges_into_node(std::vector<Edge>& edges, uint32_t node_id) {
  std::erase_if(edges, [&](const Edge& edge) { return edge.to == node_id; });
}

std::vector<CompositeLayer> histogram_source_layers(const Document& document, bool masked_render) {
  if (!masked_render) return compositor_layers(document, {});
  return compositor_layers(document, document.compositing.installed.layer_has_mask);
}

Result<NodeHistogram, std::string> sample_histogram(Document& document, HistogramGraphView view, uint32_t node_id,
                                                    HistogramPort port, uint32_t input_index, uint32_t max_samples) {
  // A budget of zero is refused here, before any graph is copied.
  if (max_samples < 1 || max_samples > TAVELU_HISTOGRAM_MAX_SAMPLES) return refuse("Invalid histogram sample budget");
  const bool actual = view == HistogramGraphView::actual;
  // Both views yield a separate graph, so the edits below do not reach the stored one.
  Graph working = actual ? document_graph_snapshot(document) : clone_graph(document.compositing.graph);
  const std::vector<uint64_t> mask_ids = collect_mask_ids(document.masks.state.items);
  const uint64_t layer_count = document.layers.rasters.size();
  if (auto valid = validate_compositing_graph(working, layer_count, mask_ids); !valid.ok())
    return fail(std::move(valid).error());

  NodeHistogram result;
  // Saved now because the flag is forced on further down.
  result.graph_enabled = working.enabled;
  const Node* node = find_node(working, node_id);
  if (node == nullptr) return refuse("Histogram node ID does not exist in this view");
  const NodeKindTag tag = node->kind.tag();
  // An output port resolves to the node itself, and `input_index` is ignored. Mask sources are
  // refused because they produce coverage instead of an image.
  if (port == HistogramPort::output) {
    if (tag == NodeKindTag::mask_source) return refuse("Histogram requires an image output, not coverage");
    result.resolved_node_id = node_id;
  } else {
    if (!is_image_input(tag, input_index)) return refuse("Histogram requires a valid image input port");
    // An input port stands for the node wired to it: with an edge from node 3 to input 0 of node
    // 7, asking for that input counts the output of node 3.
    const auto feed = std::find_if(working.edges.begin(), working.edges.end(),
                                   [&](const Edge& edge) { return edge.to == node_id && edge.input == input_index; });
    if (feed == working.edges.end()) return refuse("Histogram input is not connected");
    result.resolved_node_id = feed->from;
  }

  const auto output = std::find_if(working.nodes.begin(), working.nodes.end(),
                                   [](const Node& candidate) { return candidate.kind.is<NodeKind::Output>(); });
  if (output == working.nodes.end()) return refuse("Histogram graph has no output");
  // With edges 1 to 2 and 2 to 3, where 3 is the output, choosing node 1 drops the edge 2 to 3 and
  // adds 1 to 3. If the output node itself was chosen, the graph stays as it is, since an edge
  // here would lead from the node to itself.
  if (result.resolved_node_id != output->id) {
    remove_edges_into_node(working.edges, output->id);
    working.edges.push_back(Edge{result.resolved_node_id, output->id, 0});
    // The cut graph no longer mirrors the layer stack.
    working.linked = false;
  }
  // Lets a graph that is switched off be sampled too; the caller learns the real setting from
  // `graph_enabled`.
  working.enabled = true;
  auto compiled = validate_compositing_graph(working, layer_count, mask_ids);
  if (!compiled.ok()) return fail(std::move(compiled).error());

  // Checked after the graph and port, so a wrong node or port is reported as such even when no
  // compositor is bound.
  const NativeBackend* backend = document.compositing.backend.get();
  if (backend == nullptr || !backend->has_histogram_sampling())
    return refuse("Compositor histogram plan sampling is unavailable");
  if (auto renders = check_render_prerequisites(document); !renders.ok()) return fail(std::move(renders).error());
  if (auto supported = check_graph_compositor_capabilities(backend, working.nodes, true); !supported.ok())
    return fail(std::move(supported).error());
  auto plans = prepare_adjustment_plans(document, working.nodes, true);
  if (!plans.ok()) return fail(std::move(plans).error());

  std::vector<MaskSource> masks;
  // The source view, or a document without masks, leaves the mask list empty.
  const bool masked = actual && !document.masks.state.items.empty();
  if (masked) {
    if (auto prepared = prepare_mask_render_storage(document); !prepared.ok()) return fail(std::move(prepared).error());
    // One coverage entry per mask item, in item order, collected after the storage has been
    // prepared. A single failure ends the whole request.
    for (uint64_t i = 0; i < document.masks.state.items.size(); ++i) {
      auto coverage = effective_mask_coverage(document, i);
      if (!coverage.ok()) return fail(std::move(coverage).error());
      masks.push_back(coverage.value());
    }
  }
  // Uses the same flag as the mask list. If the two disagreed, the opacity of a masked layer could
  // be applied twice or not at all.
  const std::vector<CompositeLayer> layers = histogram_source_layers(document, masked);

  std::vector<CompositeStep> steps;
  steps.reserve(compiled.value().size());
  for (const GraphStep& step : compiled.value()) steps.push_back(to_composite_step(step));
  LookupTables tables;
  std::span<const HslAdjustment> hsl;
  // Without adjustment plans the tables and the hsl list stay empty. `hsl` is a span that owns
  // nothing, so `plans` has to stay alive until sampling is done.
  if (plans.value()) {
    tables = plans.value()->tables;
    hsl = plans.value()->hsl;
  }
  const uint32_t width = static_cast<uint32_t>(document.width);
  const HistogramRequest request{{TAVELU_ABI_VERSION, sizeof(HistogramRequest)},
                                 width, static_cast<uint32_t>(document.height), width, max_samples};
  // One threshold, posterize or hsl step is enough to choose the hsl entry, the only one of the
  // two that takes the hsl list.
  const bool adjusts = holds_step(steps, StepOp::threshold) || holds_step(steps, StepOp::posterize) ||
                       holds_step(steps, StepOp::hsl);
  auto counts = adjusts ? backend->sample_hsl_histogram(steps, layers, masks, tables, hsl, request)
                        : backend->sample_histogram_plan(steps, layers, masks, tables, request);
  if (!counts.ok()) return fail(std::move(counts).error());
  result.counts = counts.value();
  return result;
}

}  // namespace tavelu::engine
