/*
 * Flattens a linked layer graph and its group tree into one unlinked graph. Starting from a
 * transparent base, each tree item receives the node id of the backdrop below it and returns the
 * id of the backdrop for the next, so the last id returned feeds the output. Layer, filter and
 * output nodes are copied with their ids; masks, adjustments, blends and mixes become new nodes.
 * While emitting, the code notes which new nodes need a special place, and the layout reads those
 * notes once all edges exist. The finished graph is validated before it is returned.
 */
#include "engine/composition/group_expansion.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/composition/detail/graph_builder.h"
#include "engine/graph/linked_graph.h"
#include "engine/graph/validation.h"
#include "engine/groups/group_walks.h"

namespace tavelu::engine {
namespace {

using detail::GraphBuilder;
using NodeId = Result<uint32_t, std::string>;

// Spacing of the node layout; used for positions alone, not for factors or edges.
constexpr float kColumnStep = 260.0f;
constexpr float kBaseRow = -160.0f;
constexpr float kLayerRowStep = 240.0f;
constexpr float kMaskRowOffset = 140.0f;
constexpr float kGroupMaskRowStep = 140.0f;

// What a new node stands for, for the layout.
struct Role {
  // Nodes with a role have no inputs, so the layout would put them all in column 0 without a mean
  // row; the kind chooses their place instead.
  enum class Kind { kBase, kLayerMask, kGroupMask, kAdjustmentMask } kind;
  float row = 0.0f;  // the y of a layer's or group's mask
};

// Visible at opacity 51 gives 0.2. Hidden gives 0 whatever the opacity, so a hidden group keeps
// its nodes and contributes with weight 0.
float factor_of(bool visible, uint8_t opacity) { return visible ? static_cast<float>(opacity) / 255.0f : 0.0f; }

// Good for one run: run() moves the graph and both node maps out of the object. The builder is
// created as enabled and not linked, whatever the source graph says.
class Expansion {
 public:
  Expansion(const GroupExpansionInputs& inputs, std::vector<LinkedStackEntry> entries)
      : in_(inputs), entries_(std::move(entries)), builder_(inputs.graph, true, false) {}

  Result<GroupGraphExpansion, std::string> run() {
    auto base = builder_.add(NodeKind::Transparent{});
    if (!base.ok()) return fail(std::move(base).error());
    roles_[*base] = {Role::Kind::kBase, kBaseRow};
    // The base serves twice: as the first backdrop, and as the empty ground on which isolated
    // groups start.
    auto result = emit_items(in_.tree.roots, *base, *base, 0);
    if (!result.ok()) return fail(std::move(result).error());
    const auto output = std::find_if(in_.graph.nodes.begin(), in_.graph.nodes.end(),
                                     [](const Node& node) { return node.kind.is<NodeKind::Output>(); });
    if (output == in_.graph.nodes.end()) return fail(std::string("Missing output"));
    // The output copy is appended before the edge is added, after every node that leads to it,
    // which is the order lay_out needs.
    builder_.connect(*result, builder_.copy(*output), 0);
    detail::lay_out(builder_.graph(), [&](const Node& node, uint64_t column, std::optional<float> mean_y) {
      return place(node, column, mean_y);
    });
    Graph graph = builder_.take();
    const std::vector<uint64_t> mask_ids = collect_mask_ids(in_.masks.items);
    // Only the verdict is used; callers that need the compiled steps validate the returned graph
    // themselves.
    auto validated = validate_compositing_graph(graph, in_.layer_ids.size(), mask_ids);
    if (!validated.ok()) return fail(std::move(validated).error());
    return GroupGraphExpansion{std::move(graph), std::move(group_nodes_), std::move(adjustment_nodes_)};
  }

 private:
  // Threads the backdrop through the items in list order, so the first item lies lowest. An empty
  // list returns the backdrop it was given, and the first failure ends the walk.
  NodeId emit_items(const std::vector<GroupItem>& items, uint32_t backdrop, uint32_t base, uint64_t depth) {
    // Stored trees nest at most 8 deep; the bound keeps a cyclic tree finite.
    if (depth >= kMaxGroupWalkDepth) return fail(std::string("Group depth limit reached"));
    for (const GroupItem& item : items) {
      NodeId result = backdrop;
      switch (item.kind) {
        case GroupItemKind::kLayer: result = emit_layer(item.id, backdrop); break;
        case GroupItemKind::kGroup: result = emit_group(item.id, backdrop, base, depth); break;
        case GroupItemKind::kAdjustment: result = emit_root_adjustment(item.id, backdrop); break;
      }
      if (!result.ok()) return result;
      backdrop = *result;
    }
    return backdrop;
  }

  // Builds the chain of one layer in a fixed order: its own filters, the shared adjustments that
  // target it, its mask, then the blend onto the backdrop.
  NodeId emit_layer(uint64_t layer_id, uint32_t backdrop) {
    const auto position = std::find(in_.layer_ids.begin(), in_.layer_ids.end(), layer_id);
    if (position == in_.layer_ids.end()) return fail(std::string("Missing group raster"));
    // The stack position indexes the linked entries, opacities and blend modes alike;
    // expand_group_graph has checked that the lengths agree.
    const size_t i = static_cast<size_t>(position - in_.layer_ids.begin());
    const LinkedStackEntry& entry = entries_[i];
    uint32_t chain = builder_.copy(entry.layer_node);
    // A disabled graph drops filters and shared adjustments but keeps masks and blending. Force
    // brings them back so that they can be validated.
    if (in_.graph.enabled || in_.force) {
      for (const Node& filter : entry.filter_nodes) {
        builder_.connect(chain, builder_.copy(filter), 0);
        chain = filter.id;
      }
      // Applied in tree order, and emitted anew for each target: an adjustment shared by two
      // layers yields two effect nodes and two mixes. None of these enter adjustment_nodes_, which
      // maps an adjustment to a single node.
      for (const Adjustment& adjustment : in_.tree.adjustments) {
        const auto& targets = adjustment.body.target_layer_ids;
        if (!targets || std::find(targets->begin(), targets->end(), layer_id) == targets->end()) continue;
        if (!in_.force && !(adjustment.body.visible && adjustment.body.opacity != 0)) continue;
        NodeId applied = emit_adjustment(adjustment, chain);
        if (!applied.ok()) return applied;
        chain = *applied;
      }
    }
    auto mask = emit_mask_source(MaskOwnerKind::kLayer, layer_id, {Role::Kind::kLayerMask, row_of(i) + kMaskRowOffset});
    if (!mask.ok()) return fail(std::move(mask).error());
    if (*mask) {
      NodeId applied = emit_apply_mask(chain, **mask, static_cast<float>(in_.opacities[i]) / 255.0f);
      if (!applied.ok()) return applied;
      chain = *applied;
    }
    return emit_blend(static_cast<BlendMode>(in_.blend_modes[i]), 1.0f, backdrop, chain);
  }

  NodeId emit_group(uint64_t group_id, uint32_t backdrop, uint32_t base, uint64_t depth) {
    auto found = find_group(in_.tree.groups, group_id);
    if (!found.ok()) return fail(std::move(found).error());
    const Group& group = *found.value();
    float factor = factor_of(group.visible, group.opacity);
    const bool isolated = group.compositing == GroupCompositing::kIsolated;
    // An isolated group composites its children on the transparent base, a pass-through group
    // directly on what lies below it. The base is handed down unchanged, so nested isolated groups
    // all start from the same node.
    NodeId content = emit_items(group.children, isolated ? base : backdrop, base, depth + 1);
    if (!content.ok()) return content;
    const Role mask_role{Role::Kind::kGroupMask, group_mask_row(group_id, depth)};
    auto mask = emit_mask_source(MaskOwnerKind::kGroup, group_id, mask_role);
    if (!mask.ok()) return fail(std::move(mask).error());
    NodeId result = 0u;
    if (isolated) {
      uint32_t source = *content;
      if (*mask) {
        NodeId applied = emit_apply_mask(source, **mask, factor);
        if (!applied.ok()) return applied;
        source = *applied;
        // The factor now sits in the mask node. Leaving it in the blend too would apply it twice,
        // turning 0.5 into 0.25.
        factor = 1.0f;
      }
      result = emit_blend(static_cast<BlendMode>(group.blend_mode), factor, backdrop, source);
    } else if (*mask) {
      // A pass-through group weighs the backdrop from before the group against the one its
      // children produced. Its blend mode plays no part; that is read for isolated groups alone.
      result = emit_mix(NodeKind::MaskedMix{factor}, backdrop, *content, **mask);
    } else {
      result = emit_mix(NodeKind::Mix{factor}, backdrop, *content, std::nullopt);
    }
    // Recorded here is the node that joins the group to its backdrop, not the one that ends its
    // content. A failed group leaves no entry.
    if (result.ok()) group_nodes_[group_id] = *result;
    return result;
  }

  // Handles adjustment items at any depth, not just the roots, since emit_items calls it for
  // nested lists too.
  NodeId emit_root_adjustment(uint64_t adjustment_id, uint32_t backdrop) {
    auto found = lookup_adjustment(in_.tree.adjustments, adjustment_id);
    if (!found.ok()) return fail(std::move(found).error());
    const Adjustment& adjustment = *found.value();
    const AdjustmentBody& body = adjustment.body;
    // Shared adjustments are applied per target layer instead.
    const bool effective = body.visible && body.opacity != 0 && in_.graph.enabled;
    // Returning the backdrop unchanged leaves the adjustment out of the graph, and it then has no
    // entry in adjustment_nodes_. This happens for a shared adjustment even when forced.
    if (body.target_layer_ids || !(in_.force || effective)) return backdrop;
    NodeId result = emit_adjustment(adjustment, backdrop);
    if (result.ok()) adjustment_nodes_[adjustment_id] = *result;
    return result;
  }

  // The input feeds both the effect and the mix after it, so the factor sets the weight between
  // the unadjusted and the adjusted image.
  NodeId emit_adjustment(const Adjustment& adjustment, uint32_t input) {
    const AdjustmentBody& body = adjustment.body;
    const NodeKind::Filter filter{static_cast<FilterKind>(body.filter), body.amount};
    // The first parameter block present wins, in this order; the plain filter with its amount is
    // the fallback when none is set.
    NodeKind effect_kind = body.quantization ? NodeKind(NodeKind::Quantization{*body.quantization})
                           : body.hsl        ? NodeKind(NodeKind::Hsl{*body.hsl})
                           : body.curves     ? NodeKind(NodeKind::Curves{*body.curves})
                           : body.levels     ? NodeKind(NodeKind::Levels{*body.levels})
                                             : NodeKind(filter);
    // Takes the stored type name instead of deriving one from the kind, unlike the other nodes
    // created here.
    NodeId effect = builder_.add(std::move(effect_kind), body.node_type);
    if (!effect.ok()) return effect;
    builder_.connect(input, *effect, 0);
    auto mask = emit_mask_source(MaskOwnerKind::kAdjustment, adjustment.id, {Role::Kind::kAdjustmentMask, 0.0f});
    if (!mask.ok()) return fail(std::move(mask).error());
    // A forced adjustment that is hidden or at opacity 0 gets factor 0 but is still emitted, which
    // is what lets its nodes be validated.
    const float factor = factor_of(body.visible, body.opacity);
    if (*mask) return emit_mix(NodeKind::MaskedMix{factor}, input, *effect, **mask);
    return emit_mix(NodeKind::Mix{factor}, input, *effect, std::nullopt);
  }

  // Nothing when the owner has no enabled mask.
  Result<std::optional<uint32_t>, std::string> emit_mask_source(MaskOwnerKind kind, uint64_t owner_id, Role role) {
    const auto item = std::find_if(in_.masks.items.begin(), in_.masks.items.end(), [&](const MaskMetadata& m) {
      return m.owner == MaskOwner{kind, owner_id} && m.enabled;
    });
    // An empty optional is a success, so callers test the result for failure first and then for a
    // value. Each call that finds a mask adds a new source node, even if that mask already has
    // one.
    if (item == in_.masks.items.end()) return std::optional<uint32_t>();
    NodeId source = builder_.add(NodeKind::MaskSource{item->id});
    if (!source.ok()) return fail(std::move(source).error());
    roles_[*source] = role;
    return std::optional<uint32_t>(*source);
  }

  NodeId emit_apply_mask(uint32_t image, uint32_t mask, float opacity) {
    NodeId applied = builder_.add(NodeKind::ApplyMask{opacity});
    if (!applied.ok()) return applied;
    builder_.connect(image, *applied, 0);
    builder_.connect(mask, *applied, 1);
    return applied;
  }

  NodeId emit_blend(BlendMode mode, float opacity, uint32_t backdrop, uint32_t source) {
    NodeId blend = builder_.add(NodeKind::Blend{mode, opacity});
    if (!blend.ok()) return blend;
    // Port order matters: the backdrop is input 0 and the source input 1, as in emit_mix.
    builder_.connect(backdrop, *blend, 0);
    builder_.connect(source, *blend, 1);
    return blend;
  }

  // The kind and the mask must agree: callers pass a mask with MaskedMix, where it goes to port 2,
  // and none with Mix.
  NodeId emit_mix(NodeKind kind, uint32_t backdrop, uint32_t source, std::optional<uint32_t> mask) {
    NodeId mix = builder_.add(std::move(kind));
    if (!mix.ok()) return mix;
    builder_.connect(backdrop, *mix, 0);
    builder_.connect(source, *mix, 1);
    if (mask) builder_.connect(*mask, *mix, 2);
    return mix;
  }

  float row_of(size_t layer_position) const { return kLayerRowStep * static_cast<float>(layer_position); }

  // Below the mean row of the group's layers, one step further per enclosing group.
  float group_mask_row(uint64_t group_id, uint64_t enclosing_groups) const {
    // For layers at positions 1 and 2 the rows are 240 and 480, the mean 360, so a top-level
    // group's mask lands at 500 and that of a group nested once at 640. A group without layers, or
    // a failed lookup, uses mean 0; this affects the layout and is not an error.
    float mean = 0.0f;
    auto layers = tree_item_layer_ids(in_.tree, group_id, GroupItemKind::kGroup);
    if (layers.ok()) {
      float sum = 0.0f;
      uint64_t count = 0;
      for (uint64_t id : layers.value()) {
        const auto position = std::find(in_.layer_ids.begin(), in_.layer_ids.end(), id);
        if (position == in_.layer_ids.end()) continue;
        sum += row_of(static_cast<size_t>(position - in_.layer_ids.begin()));
        ++count;
      }
      if (count > 0) mean = sum / static_cast<float>(count);
    }
    return kGroupMaskRowStep * static_cast<float>(enclosing_groups) + kMaskRowOffset + mean;
  }

  // Masks go to negative columns, left of everything fed by edges: layer masks at -260, group
  // masks at -520, adjustment masks at -780. Layers sit on the row of their index, so index 2
  // gives 480, and all other nodes take the mean row of their inputs.
  NodePosition place(const Node& node, uint64_t column, std::optional<float> mean_y) const {
    const float x = kColumnStep * static_cast<float>(column);
    if (auto role = roles_.find(node.id); role != roles_.end()) {
      switch (role->second.kind) {
        case Role::Kind::kBase: return {x, kBaseRow};
        case Role::Kind::kLayerMask: return {-kColumnStep, role->second.row};
        case Role::Kind::kGroupMask: return {-2.0f * kColumnStep, role->second.row};
        case Role::Kind::kAdjustmentMask: return {-3.0f * kColumnStep, 0.0f};
      }
    }
    if (const auto* layer = node.kind.get_if<NodeKind::Layer>()) {
      return {x, kLayerRowStep * static_cast<float>(layer->index)};
    }
    return {x, mean_y.value_or(0.0f)};
  }

  // Borrowed, as are the spans and references inside it; the caller's inputs must outlive the run.
  const GroupExpansionInputs& in_;
  std::vector<LinkedStackEntry> entries_;
  GraphBuilder builder_;
  // Filled while nodes are emitted and read by place, which is why the layout comes after
  // emission.
  std::unordered_map<uint32_t, Role> roles_;
  std::map<uint64_t, uint32_t> group_nodes_;
  std::map<uint64_t, uint32_t> adjustment_nodes_;
};

}  // namespace

// Keeps the list order and includes disabled masks.
std::vector<uint64_t> collect_mask_ids(std::span<const MaskMetadata> items) {
  std::vector<uint64_t> ids;
  ids.reserve(items.size());
  for (const MaskMetadata& item : items) ids.push_back(item.id);
  return ids;
}

Result<GroupGraphExpansion, std::string> expand_group_graph(const GroupExpansionInputs& inputs) {
  if (!inputs.graph.linked) return fail(std::string("Groups require linked layer-filter composition"));
  if (inputs.blend_modes.size() != inputs.layer_ids.size() || inputs.opacities.size() != inputs.layer_ids.size()) {
    return fail(std::string("Layer composition metadata does not match raster identities"));
  }
  // Supplies the layer node and filter nodes of every layer by stack position, the form emit_layer
  // indexes. A graph that is not linked is refused above, as it has no such per-layer chains to
  // offer.
  auto entries = validate_linked_graph(inputs.graph, inputs.layer_ids.size());
  if (!entries.ok()) return fail(std::move(entries).error());
  return Expansion(inputs, std::move(entries).value()).run();
}

}  // namespace tavelu::engine
