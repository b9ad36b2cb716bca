/*
 * Installs a new compositing graph in two phases. Preparing reads the document, derives the
 * composition and reports every failure; committing returns no error, so whatever can be refused
 * has to be refused while preparing. The per-raster blend modes worked out from the graph feed
 * both the derivation and the commit. The remaining functions answer questions about the stored
 * graph, its mode and the blend modes on offer.
 */
#include "engine/adjustments/graph_installation.h"

#include <algorithm>
#include <utility>

#include "engine/composition/capabilities.h"
#include "engine/composition/derivation.h"
#include "engine/document/document.h"
#include "engine/edits/structural_edit.h"
#include "engine/graph/linked_graph.h"
#include "engine/groups/group_tree.h"
#include "engine/native_backend.h"

namespace tavelu::engine {
namespace {

// An enabled graph that is free or holds processing nodes, or a linked one
// blending other than normally, renders only through the compositor.
bool graph_needs_compositor(const Graph& graph) {
  const bool processing = std::any_of(graph.nodes.begin(), graph.nodes.end(), [](const Node& node) {
    return is_filter_like(node.kind.tag());
  });
  // A disabled graph can still need the compositor: linked with a multiply blend node it passes
  // this test and is caught below, while a disabled free graph yields false.
  if (graph.enabled && (!graph.linked || processing)) return true;
  return graph.linked && std::any_of(graph.nodes.begin(), graph.nodes.end(), [](const Node& node) {
           const auto* blend = node.kind.get_if<NodeKind::Blend>();
           return blend != nullptr && blend->mode != BlendMode::normal;
         });
}

}  // namespace

CompositingMode compositing_mode(const Document& document) {
  // The tree is asked first, so a document whose tree composites items counts as grouped whether
  // its graph is linked or free.
  if (tree_composites_items(document.layers.groups)) return CompositingMode::grouped;
  return document.compositing.graph.linked ? CompositingMode::linked : CompositingMode::free;
}

std::string_view compositing_mode_name(CompositingMode mode) {
  switch (mode) {
    case CompositingMode::grouped: return "grouped";
    case CompositingMode::linked: return "linked";
    case CompositingMode::free: break;
  }
  return "free";
}

std::vector<uint32_t> supported_blend_modes(const Document& document) {
  const NativeBackend* backend = document.compositing.backend.get();
  std::vector<uint32_t> modes;
  // Mode 0 is accepted without asking the backend, so with none bound the list is just 0. A
  // backend that supports only 1 and 4 besides gives 0, 4, 1, as the display order puts 4 first.
  for (const uint32_t mode : blend_mode_display_order)
    if (mode == 0 || (backend != nullptr && backend->supports_blend_mode(mode))) modes.push_back(mode);
  return modes;
}

bool graph_holds_color_effects(std::span<const Node> nodes) {
  return std::any_of(nodes.begin(), nodes.end(), [](const Node& node) { return is_color_effect(node.kind.tag()); });
}

Result<std::vector<uint32_t>, std::string> graph_layer_blend_modes(const Document& document, const Graph& graph) {
  std::vector<uint32_t> modes = raster_blend_modes(document);
  if (!graph.linked) return modes;
  // The raster count is passed in because entry k of the result is read for raster k below.
  auto entries = validate_linked_graph(graph, modes.size());
  if (!entries.ok()) return fail(std::move(entries).error());
  for (std::size_t k = 0; k < modes.size(); ++k) {
    const auto& blend = entries.value()[k].blend_node;
    // A chain without a blend node leaves the raster's own mode in place.
    if (blend) modes[k] = blend_mode_id(blend->kind.get_if<NodeKind::Blend>()->mode);
  }
  return modes;
}

Result<void, std::string> check_graph_blend_modes(const Document& document, const Graph& graph) {
  auto modes = graph_layer_blend_modes(document, graph);
  if (!modes.ok()) return fail(std::move(modes).error());
  return require_blend_mode_support(document.compositing.backend.get(), graph.nodes, document.layers.groups,
                                    modes.value());
}

Result<PreparedCompositingGraph, std::string> prepare_compositing_graph(const Document& document, Graph graph) {
  auto modes = graph_layer_blend_modes(document, graph);
  if (!modes.ok()) return fail(std::move(modes).error());
  // The graph and modes are passed in explicitly because the document still holds the old ones.
  auto state = derive_composition_for_layer_list(document, graph, document.layers.groups, document.layers.records,
                                                 modes.value(), document.layers.next_group_id, true);
  if (!state.ok()) return fail(std::move(state).error());
  if (graph_needs_compositor(graph) && document.compositing.backend == nullptr)
    return fail(std::string("Node compositor library is not loaded"));
  // Compared before the return statement moves the graph away.
  const bool changed = !compositing_graph_eq(graph, document.compositing.graph);
  return PreparedCompositingGraph{std::move(graph), std::move(modes).value(), std::move(state).value(), changed};
}

void commit_compositing_graph(Document& document, PreparedCompositingGraph prepared) {
  if (!prepared.changed) return;
  // The callback captures the local `prepared` by reference and uses only its graph and blend
  // modes, not the state that is moved out in the same call.
  commit_structural_edit(document, std::move(prepared.state), [&](Document& d) {
    // The raster modes are set before the graph is moved, since the test reads `linked` from it.
    // The raster count must be the one seen while preparing, or the index k would no longer match.
    if (prepared.graph.linked) {
      for (std::size_t k = 0; k < d.layers.rasters.size(); ++k) d.layers.rasters[k].blend_mode = prepared.blend_modes[k];
    }
    d.compositing.graph = std::move(prepared.graph);
    return StorageChange{};
  });
}

Result<bool, std::string> install_compositing_graph(Document& document, Graph graph) {
  auto prepared = prepare_compositing_graph(document, std::move(graph));
  if (!prepared.ok()) return fail(std::move(prepared).error());
  // Read before `prepared` is moved into the commit.
  const bool changed = prepared->changed;
  commit_compositing_graph(document, std::move(prepared).value());
  return changed;
}

}  // namespace tavelu::engine
