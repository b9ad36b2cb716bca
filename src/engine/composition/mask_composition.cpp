/*
 * Rebuilds a linked layer stack as an unlinked graph with mask nodes, and answers whether a group
 * or adjustment is visible through its ancestors. build_mask_composition reads one entry per
 * layer, copies the layer node and filters, inserts the mask pair, blends the chain onto the
 * running result, then lays out and validates the graph. Entries, layer ids, blend modes and
 * opacities run parallel by index. The visibility queries share one bounded upward walk.
 */
#include "engine/composition/mask_composition.h"

#include <algorithm>
#include <unordered_map>

#include "engine/composition/detail/graph_builder.h"
#include "engine/composition/group_expansion.h"
#include "engine/document/document.h"
#include "engine/graph/linked_graph.h"
#include "engine/graph/validation.h"
#include "engine/groups/group_walks.h"

namespace tavelu::engine {
namespace {

constexpr float kColumnStep = 260.0f;
constexpr float kRowStep = 280.0f;
constexpr float kMaskRowOffset = 140.0f;
constexpr uint64_t kMaxVisibleGroupPath = 8;

auto refuse(const char* message) { return fail(std::string(message)); }

}  // namespace

Result<Graph, std::string> build_mask_composition(const MaskCompositionInputs& in) {
  const size_t count = in.layer_ids.size();
  // One index reads all three spans below, so unequal lengths would run past an end.
  if (in.blend_modes.size() != count || in.opacities.size() != count || !in.graph.linked) {
    return refuse("Raster masks require matching linked layer composition");
  }
  auto read = validate_linked_graph(in.graph, count);
  if (!read.ok()) return fail(std::move(read).error());
  const std::vector<LinkedStackEntry>& entries = read.value();

  // Keeping `linked` would send the rebuilt graph through the linked-stack
  // reading, which no chain holding mask nodes passes.
  detail::GraphBuilder builder(in.graph, in.graph.enabled, false);
  std::unordered_map<uint32_t, float> mask_rows;
  std::optional<uint32_t> running;
  for (size_t i = 0; i < count; ++i) {
    const LinkedStackEntry& entry = entries[i];
    uint32_t chain = builder.copy(entry.layer_node);
    // With the graph disabled, the filters are left out and the layer node feeds the mask or blend
    // directly.
    if (in.graph.enabled) {
      for (const Node& filter : entry.filter_nodes) {
        builder.connect(chain, builder.copy(filter), 0);
        chain = filter.id;
      }
    }
    // The first enabled mask owned by this layer wins; a disabled one leaves the chain as it is.
    const auto mask = std::find_if(in.masks.begin(), in.masks.end(), [&](const MaskMetadata& item) {
      return item.enabled && item.owner == MaskOwner{MaskOwnerKind::kLayer, in.layer_ids[i]};
    });
    if (mask != in.masks.end()) {
      auto source = builder.add(NodeKind::MaskSource{mask->id});
      if (!source.ok()) return fail(std::move(source).error());
      // Opacity 128 becomes 128/255, about 0.502. The blend below carries 1.0, so a masked layer's
      // opacity enters this graph only here.
      auto applied = builder.add(NodeKind::ApplyMask{static_cast<float>(in.opacities[i]) / 255.0f});
      if (!applied.ok()) return fail(std::move(applied).error());
      builder.connect(chain, *applied, 0);
      builder.connect(*source, *applied, 1);
      // The source for layer 2 sits at 280 * 2 + 140 = 700, halfway between the rows of layers 2
      // and 3.
      mask_rows[*source] = kRowStep * static_cast<float>(i) + kMaskRowOffset;
      chain = *applied;
    }
    // The first layer is the base of the stack and needs no blend node.
    if (i == 0) {
      running = chain;
      continue;
    }
    if (!entry.blend_node) return refuse("Linked raster blend is missing");
    // The blend keeps its id and position, but its mode comes from the caller's list.
    Node blend = *entry.blend_node;
    blend.kind = NodeKind::Blend{static_cast<BlendMode>(in.blend_modes[i]), 1.0f};
    builder.connect(*running, builder.copy(blend), 0);
    builder.connect(chain, blend.id, 1);
    running = blend.id;
  }
  const auto output = std::find_if(in.graph.nodes.begin(), in.graph.nodes.end(),
                                   [](const Node& node) { return node.kind.is<NodeKind::Output>(); });
  if (output == in.graph.nodes.end()) return refuse("Missing canvas output");
  // Nothing is running only when there are no layers.
  if (!running) return refuse("Image composition requires a raster");
  builder.connect(*running, builder.copy(Node{output->node_type, output->id, output->position, NodeKind::Output{}}), 0);

  Graph graph = builder.take();
  detail::lay_out(graph, [&](const Node& node, uint64_t column, std::optional<float> mean_y) -> NodePosition {
    if (auto row = mask_rows.find(node.id); row != mask_rows.end()) return {-kColumnStep, row->second};
    const float x = kColumnStep * static_cast<float>(column);
    if (const auto* layer = node.kind.get_if<NodeKind::Layer>()) {
      return {x, kRowStep * static_cast<float>(layer->index)};
    }
    return {x, mean_y.value_or(0.0f)};
  });
  const std::vector<uint64_t> mask_ids = collect_mask_ids(in.masks);
  auto validated = validate_compositing_graph(graph, count, mask_ids);
  if (!validated.ok()) return fail(std::move(validated).error());
  return graph;
}

namespace {

// The group and its ancestors up to a root are visible, within `limit` groups.
bool group_path_visible(const GroupTree& tree, std::optional<uint64_t> group_id, uint64_t limit) {
  // With a limit of 8, the ninth group finds `walked` at 8 and fails, which also ends a parent
  // cycle. No group id means the root, which is visible.
  for (uint64_t walked = 0; group_id; ++walked) {
    if (walked >= limit) return false;
    auto group = find_group(tree.groups, *group_id);
    if (!group.ok() || !group.value()->visible) return false;
    auto above = find_item_parent(tree, *group_id, GroupItemKind::kGroup);
    if (!above.ok()) return false;
    group_id = above.value();
  }
  return true;
}

}  // namespace

bool adjustment_effectively_visible(const Document& document, uint64_t adjustment_id) {
  const std::optional<GroupTree>& tree = document.layers.groups;
  if (!tree) return false;
  auto adjustment = lookup_adjustment(tree->adjustments, adjustment_id);
  if (!adjustment.ok() || !adjustment.value()->body.visible) return false;
  auto parent = find_item_parent(*tree, adjustment_id, GroupItemKind::kAdjustment);
  if (!parent.ok()) return false;
  // The walk starts at the parent, so the adjustment itself does not count towards the limit.
  return group_path_visible(*tree, parent.value(), kMaxVisibleGroupPath);
}

bool group_effectively_visible(const Document& document, uint64_t group_id) {
  const std::optional<GroupTree>& tree = document.layers.groups;
  if (!tree || !find_group(tree->groups, group_id).ok()) return false;
  // The walk starts at the group itself, so one extra step still allows 8 ancestors.
  return group_path_visible(*tree, group_id, kMaxVisibleGroupPath + 1);
}

}  // namespace tavelu::engine
