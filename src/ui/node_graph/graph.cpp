/*
 * Searches and prunes the ordered wire set, and hands out and frees node slots. Removing a node
 * empties its placement, has the derived class drop the value, then drops the attached wires.
 * Generation counts outlast both removal and clearing, so a reused index can be told from its
 * former node.
 */
#include "ui/node_graph/graph.h"

namespace tavelu::ui::node_graph {

std::vector<OutPin> WireSet::sources_of(InPin pin) const {
  std::vector<OutPin> sources;
  for (const Wire& wire : wires_)
    if (wire.in == pin) sources.push_back(wire.out);
  return sources;
}

std::vector<InPin> WireSet::targets_of(OutPin pin) const {
  std::vector<InPin> targets;
  // Wires sort by output first, so one pin's wires are adjacent and input {0, 0} is the lowest
  // possible key among them.
  const auto first = wires_.lower_bound(Wire{pin, InPin{0, 0}});
  for (auto at = first; at != wires_.end() && at->out == pin; ++at) targets.push_back(at->in);
  return targets;
}

std::size_t WireSet::drop_input(InPin pin) {
  ++version_;
  return std::erase_if(wires_, [pin](const Wire& wire) { return wire.in == pin; });
}

std::size_t WireSet::drop_output(OutPin pin) {
  ++version_;
  return std::erase_if(wires_, [pin](const Wire& wire) { return wire.out == pin; });
}

std::size_t WireSet::drop_node(NodeIndex node) {
  ++version_;
  return std::erase_if(wires_, [node](const Wire& wire) { return wire.out.node == node || wire.in.node == node; });
}

bool WireSet::leads(NodeIndex start, NodeIndex target) const {
  std::set<NodeIndex> seen;
  std::vector<NodeIndex> stack{start};
  while (!stack.empty()) {
    const NodeIndex node = stack.back();
    stack.pop_back();
    if (node == target) return true;
    // A node can be stacked twice before its first visit; skipping repeats also ends the walk on
    // cyclic wires.
    if (!seen.insert(node).second) continue;
    for (const Wire& wire : wires_)
      if (wire.out.node == node && !seen.contains(wire.in.node)) stack.push_back(wire.in.node);
  }
  return false;
}

std::vector<NodeIndex> NodeSlots::indexes() const {
  std::vector<NodeIndex> nodes;
  nodes.reserve(occupied_);
  for (std::size_t i = 0; i < placements_.size(); ++i)
    if (placements_[i]) nodes.push_back(static_cast<NodeIndex>(i));
  return nodes;
}

void NodeSlots::remove(NodeIndex node) {
  if (!contains(node)) return;
  placements_[node].reset();
  --occupied_;
  drop_value(node);
  wires_.drop_node(node);
}

void NodeSlots::clear() {
  // Counts stay while placements go: a held slot at 3 becomes 4 here and 5 on its next use.
  for (std::size_t slot = 0; slot < placements_.size(); ++slot)
    if (placements_[slot]) ++generations_[slot];
  placements_.clear();
  occupied_ = 0;
  wires_.clear();
  drop_all_values();
}

NodeIndex NodeSlots::take_slot(NodePlacement placement) {
  std::size_t slot = 0;
  while (slot < placements_.size() && placements_[slot]) ++slot;
  if (slot == placements_.size()) placements_.emplace_back();
  // After clear() this vector can be longer than placements_, so it only grows and old counts
  // carry on.
  if (slot >= generations_.size()) generations_.resize(slot + 1, 0);
  ++generations_[slot];
  placements_[slot] = placement;
  ++occupied_;
  return static_cast<NodeIndex>(slot);
}

}  // namespace tavelu::ui::node_graph
