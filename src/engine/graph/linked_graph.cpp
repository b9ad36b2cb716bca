/*
 * Reads a linked graph into one entry per layer, lays such a graph out, and rebuilds it for a new
 * layer list. The reading walks from the output down to the bottom layer and returns the entries
 * bottom first; it also proves that node ids are unique, which the other two functions depend on
 * and so run it first. A rebuild reuses or creates nodes layer by layer, joins them, has the whole
 * graph validated, and lays it out again only if the layer list changed.
 */
#include "engine/graph/linked_graph.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/detail/invariant.h"
#include "engine/graph/validation.h"

namespace tavelu::engine {
namespace {

auto not_linked() { return fail(std::string(linked_graph_message)); }

// Node and edge lookups of a linked-graph reading; later duplicates win.
class GraphIndex {
 public:
  // Holds pointers into the graph's node vector, so the graph must outlive the index and its nodes
  // must not move meanwhile.
  explicit GraphIndex(const Graph& graph) {
    for (const Node& node : graph.nodes) nodes_[node.id] = &node;
    for (const Edge& edge : graph.edges) feeds_[{edge.to, edge.input}] = edge.from;
  }
  const Node* node(std::uint32_t id) const {
    auto found = nodes_.find(id);
    return found == nodes_.end() ? nullptr : found->second;
  }
  std::optional<std::uint32_t> feed(std::uint32_t to, std::uint32_t input) const {
    auto found = feeds_.find({to, input});
    if (found == feeds_.end()) return std::nullopt;
    return found->second;
  }

 private:
  std::unordered_map<std::uint32_t, const Node*> nodes_;
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> feeds_;
};

bool is_unit_blend(const Node& node) {
  const auto* blend = node.kind.get_if<NodeKind::Blend>();
  return blend != nullptr && blend->opacity == 1.0f;
}

}  // namespace

Result<std::vector<LinkedStackEntry>, std::string> validate_linked_graph(const Graph& graph,
                                                                         std::uint64_t layer_count) {
  const GraphIndex index(graph);
  auto output = std::find_if(graph.nodes.begin(), graph.nodes.end(),
                             [](const Node& node) { return node.kind.is<NodeKind::Output>(); });
  if (output == graph.nodes.end()) return not_linked();
  // Ids reached so far. Meeting one twice means a loop or a node shared between chains, and either
  // is refused, which also ends the walks.
  std::unordered_set<std::uint32_t> met{output->id};
  auto current = index.feed(output->id, 0);
  if (!current) return not_linked();

  std::vector<LinkedStackEntry> entries;
  bool bottom_read = false;
  // Each pass reads one layer, from the top down; the first node that is not a unit blend starts
  // the bottom layer's chain.
  while (!bottom_read && entries.size() < graph.nodes.size()) {
    const Node* node = index.node(*current);
    if (node == nullptr) return not_linked();
    LinkedStackEntry entry;
    std::uint32_t chain_top = *current;
    if (is_unit_blend(*node)) {
      if (!met.insert(node->id).second) return not_linked();
      // Input 1 leads into this layer's own chain, input 0 to the stack beneath, where the next
      // pass goes on.
      auto source = index.feed(node->id, 1);
      auto backdrop = index.feed(node->id, 0);
      if (!source || !backdrop) return not_linked();
      chain_top = *source;
      current = *backdrop;
      entry.blend_node = *node;
    } else {
      bottom_read = true;
    }

    std::optional<std::uint32_t> walk = chain_top;
    while (true) {
      const Node* link = index.node(*walk);
      if (link == nullptr) return not_linked();
      if (!met.insert(link->id).second) return not_linked();
      if (is_filter_like(link->kind.tag())) {
        entry.filter_nodes.push_back(*link);
        walk = index.feed(link->id, 0);
        if (!walk) return not_linked();
      } else if (link->kind.is<NodeKind::Layer>()) {
        entry.layer_node = *link;
        break;
      } else {
        return not_linked();
      }
    }
    // The walk met the filters from the blend down to the layer; reversed, they stand in the order
    // they are applied.
    std::reverse(entry.filter_nodes.begin(), entry.filter_nodes.end());
    entries.push_back(std::move(entry));
  }
  std::reverse(entries.begin(), entries.end());

  // The set holds distinct ids, so a node that was not reached, or two nodes sharing an id, makes
  // the counts differ.
  if (met.size() != graph.nodes.size() || entries.size() != layer_count) return not_linked();
  // The stack order must be the layer order: entry k, counted from the bottom, holds layer index
  // k.
  for (std::size_t k = 0; k < entries.size(); ++k) {
    if (entries[k].layer_node.kind.get_if<NodeKind::Layer>()->index != k) return not_linked();
  }
  return entries;
}

// Changes only positions, and none of them when the reading fails. Each layer has a row, with its
// node in column 0 and its filters from column 1. All blends share the column after the longest
// filter chain: with at most 2 filters, blends stand in column 3 and the output in column 4.
Result<void, std::string> arrange_linked_graph(Graph& graph, std::uint64_t layer_count) {
  auto read = validate_linked_graph(graph, layer_count);
  if (!read.ok()) return fail(std::move(read).error());
  const std::vector<LinkedStackEntry>& entries = read.value();

  std::size_t widest = 0;
  for (const LinkedStackEntry& entry : entries) widest = std::max(widest, entry.filter_nodes.size());

  // Reading succeeded, so every node id is unique.
  std::unordered_map<std::uint32_t, NodePosition> placed;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const LinkedStackEntry& entry = entries[k];
    const float y = linked_graph_row_step * static_cast<float>(k);
    placed[entry.layer_node.id] = {0.0f, y};
    for (std::size_t j = 0; j < entry.filter_nodes.size(); ++j) {
      placed[entry.filter_nodes[j].id] = {linked_graph_column_step * static_cast<float>(j + 1), y};
    }
    if (entry.blend_node) {
      placed[entry.blend_node->id] = {linked_graph_column_step * static_cast<float>(widest + 1), y};
    }
  }
  // For the output, the one node that belongs to no entry. A successful reading has at least one
  // entry, so layer_count - 1 cannot wrap.
  const NodePosition rest{linked_graph_column_step * static_cast<float>(widest + 2),
                          linked_graph_row_step * static_cast<float>(layer_count - 1)};
  for (Node& node : graph.nodes) {
    auto found = placed.find(node.id);
    node.position = found == placed.end() ? rest : found->second;
  }
  return {};
}

Result<Graph, std::string> build_linked_graph(const Graph& current, const LinkedGraphRebuild& rebuild) {
  detail::require(rebuild.blend_mode_ids.size() == rebuild.new_layer_ids.size(),
                  "assertion failed: one blend mode per layer of the new list");
  auto read = validate_linked_graph(current, rebuild.old_layer_ids.size());
  if (!read.ok()) return fail(std::move(read).error());
  std::vector<LinkedStackEntry> entries = std::move(read).value();

  // Entry k belongs to old_layer_ids[k], as the reading matched both counts. Null means the layer
  // is not in the old list.
  auto old_entry = [&](std::uint64_t layer_id) -> LinkedStackEntry* {
    for (std::size_t k = 0; k < rebuild.old_layer_ids.size(); ++k) {
      if (rebuild.old_layer_ids[k] == layer_id) return &entries[k];
    }
    return nullptr;
  };
  // The single filter source wins over the copied layers when both name the same target.
  auto copy_of = [&](std::uint64_t layer_id) -> const LinkedFilterSource* {
    if (rebuild.filter_source && rebuild.filter_source->target_layer_id == layer_id) return &*rebuild.filter_source;
    for (const LinkedFilterSource& copy : rebuild.copied_layers) {
      if (copy.target_layer_id == layer_id) return &copy;
    }
    return nullptr;
  };
  // Clears the old entry before any layer is rebuilt, so a copy taken from this layer comes out
  // without filters too.
  if (rebuild.reset_filters_layer_id) {
    if (LinkedStackEntry* entry = old_entry(*rebuild.reset_filters_layer_id)) entry->filter_nodes.clear();
  }

  // New ids start above the highest one in use and cannot clash with kept nodes or the output. The
  // counter has 64 bits so that going past the largest 32-bit id is noticed instead of wrapping to
  // 0.
  std::uint64_t counter = 0;
  for (const Node& node : current.nodes) counter = std::max<std::uint64_t>(counter, node.id);
  counter += 1;
  constexpr std::uint64_t id_limit = std::uint64_t{1} << 32;
  bool exhausted = false;
  auto next_id = [&]() -> std::uint32_t {
    if (counter >= id_limit) {
      exhausted = true;
      return 0;
    }
    return static_cast<std::uint32_t>(counter++);
  };

  Graph rebuilt;
  rebuilt.enabled = current.enabled;
  rebuilt.linked = true;
  std::optional<std::uint32_t> running;

  for (std::size_t k = 0; k < rebuild.new_layer_ids.size(); ++k) {
    const std::uint64_t layer_id = rebuild.new_layer_ids[k];
    const BlendMode mode = required_blend_mode(rebuild.blend_mode_ids[k]);
    const float row = rebuilt_graph_row_step * static_cast<float>(k);
    auto new_layer_node = [&]() {
      return Node{"compositing.layer", next_id(), {0.0f, row}, NodeKind::Layer{k}};
    };
    auto new_blend_node = [&]() {
      return Node{"compositing.blend", next_id(), {rebuilt_graph_blend_x, row}, NodeKind::Blend{mode, 1.0f}};
    };

    Node layer_node;
    std::vector<Node> filters;
    std::optional<Node> blend_node;
    LinkedStackEntry* kept = old_entry(layer_id);
    // Tested before the kept entry: a copy target gets new nodes even if it was in the old list. A
    // source that is not in the old list gives no filters.
    if (const LinkedFilterSource* copy = copy_of(layer_id)) {
      layer_node = new_layer_node();
      if (const LinkedStackEntry* source = old_entry(copy->source_layer_id)) {
        // A copy of each filter node, type, kind and place kept, under a new id.
        for (Node filter : source->filter_nodes) {
          filter.id = next_id();
          filters.push_back(std::move(filter));
        }
      }
      if (k >= 1) blend_node = new_blend_node();
    } else if (kept != nullptr) {
      layer_node = kept->layer_node;
      // A kept layer keeps its node id, but its index must follow its new place in the stack.
      layer_node.kind = NodeKind::Layer{k};
      filters = kept->filter_nodes;
      // The bottom layer has no blend. One that moves down to the bottom loses its blend, and a
      // former bottom layer that moves up gets a new one.
      if (k >= 1) {
        if (kept->blend_node) {
          blend_node = *kept->blend_node;
          blend_node->kind = NodeKind::Blend{mode, 1.0f};
        } else {
          blend_node = new_blend_node();
        }
      }
    } else {
      layer_node = new_layer_node();
      if (k >= 1) blend_node = new_blend_node();
    }
    // The 0 that next_id returns when ids run out is no usable id, so the rebuild stops before
    // these nodes are stored.
    if (exhausted) return fail(std::string(node_identity_limit_message));

    std::uint32_t chain_top = layer_node.id;
    rebuilt.nodes.push_back(std::move(layer_node));
    for (Node& filter : filters) {
      rebuilt.edges.push_back(Edge{chain_top, filter.id, 0});
      chain_top = filter.id;
      rebuilt.nodes.push_back(std::move(filter));
    }
    if (blend_node) {
      // Set by now: the bottom pass has no blend and stores its chain top as the running result.
      rebuilt.edges.push_back(Edge{*running, blend_node->id, 0});
      rebuilt.edges.push_back(Edge{chain_top, blend_node->id, 1});
      running = blend_node->id;
      rebuilt.nodes.push_back(std::move(*blend_node));
    } else {
      running = chain_top;
    }
  }

  auto output = std::find_if(current.nodes.begin(), current.nodes.end(),
                             [](const Node& node) { return node.kind.is<NodeKind::Output>(); });
  // Reading succeeded, so the output exists.
  rebuilt.nodes.push_back(*output);
  // Empty only for an empty new list, which leaves the output unconnected for the validation
  // below.
  if (running) rebuilt.edges.push_back(Edge{*running, output->id, 0});

  auto checked = validate_compositing_graph(rebuilt, rebuild.new_layer_ids.size(), {});
  if (!checked.ok()) return fail(std::move(checked).error());

  const bool same_layers = std::equal(rebuild.old_layer_ids.begin(), rebuild.old_layer_ids.end(),
                                      rebuild.new_layer_ids.begin(), rebuild.new_layer_ids.end());
  // With the same ids in the same order, kept nodes stay where they were; otherwise the
  // arrangement replaces every position given above.
  if (!same_layers) {
    auto arranged = arrange_linked_graph(rebuilt, rebuild.new_layer_ids.size());
    if (!arranged.ok()) return fail(std::move(arranged).error());
  }
  return rebuilt;
}

}  // namespace tavelu::engine
