#pragma once
// The model the node-graph widget edits: nodes in slots addressed by a node
// index, each with its position (the top-left corner of its frame, in graph
// units) and its open flag, and the set of wires between output and input
// pins. An index stays valid while its node exists; the slot of a removed
// node is the one the next inserted node takes (the lowest free slot).

#include <compare>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include <imgui.h>

namespace tavelu::ui::node_graph {

using NodeIndex = std::uint32_t;

struct OutPin {
  NodeIndex node = 0;
  std::uint32_t output = 0;
  auto operator<=>(const OutPin&) const = default;
};

struct InPin {
  NodeIndex node = 0;
  std::uint32_t input = 0;
  auto operator<=>(const InPin&) const = default;
};

struct Wire {
  OutPin out;
  InPin in;
  auto operator<=>(const Wire&) const = default;
};

// A wire exists at most once; iteration is in (output, input) order.
class WireSet {
 public:
  using const_iterator = std::set<Wire>::const_iterator;

  bool insert(Wire wire) {
    ++version_;
    return wires_.insert(wire).second;
  }
  bool erase(Wire wire) {
    ++version_;
    return wires_.erase(wire) > 0;
  }
  bool contains(Wire wire) const { return wires_.contains(wire); }
  // The outputs wired into an input, and the inputs an output feeds.
  std::vector<OutPin> sources_of(InPin pin) const;
  std::vector<InPin> targets_of(OutPin pin) const;
  // Whether the wires lead from `start` to `target` (or `start` is it), so
  // a wire from `target` to `start` would close a cycle.
  bool leads(NodeIndex start, NodeIndex target) const;
  // Removals; each answers how many wires went.
  std::size_t drop_input(InPin pin);
  std::size_t drop_output(OutPin pin);
  std::size_t drop_node(NodeIndex node);
  void clear() {
    ++version_;
    wires_.clear();
  }
  // Changes whenever the set may have changed (for indexes built over it).
  std::uint64_t version() const { return version_; }

  std::size_t size() const { return wires_.size(); }
  bool empty() const { return wires_.empty(); }
  const_iterator begin() const { return wires_.begin(); }
  const_iterator end() const { return wires_.end(); }

 private:
  std::set<Wire> wires_;
  std::uint64_t version_ = 0;
};

struct NodePlacement {
  ImVec2 position{0, 0};
  bool open = true;
};

// What the widget sees of a graph: slots, placements and wires. The values
// of the nodes belong to NodeGraph<T>.
class NodeSlots {
 public:
  virtual ~NodeSlots() = default;

  bool contains(NodeIndex node) const { return node < placements_.size() && placements_[node].has_value(); }
  // Occupied slots.
  std::size_t size() const { return occupied_; }
  bool empty() const { return occupied_ == 0; }
  // One past the highest slot ever used.
  std::size_t slot_count() const { return placements_.size(); }
  // The occupied indexes in slot order.
  std::vector<NodeIndex> indexes() const;

  // Counts the nodes a slot has held: a node put into a freed slot has
  // another generation than the one removed from it.
  std::uint64_t generation(NodeIndex node) const { return node < generations_.size() ? generations_[node] : 0; }

  // The node must exist.
  NodePlacement& placement(NodeIndex node) { return *placements_.at(node); }
  const NodePlacement& placement(NodeIndex node) const { return *placements_.at(node); }

  WireSet& wires() { return wires_; }
  const WireSet& wires() const { return wires_; }

  // Removes the node and every wire at either end of it; nothing for an
  // empty slot. The slot is free for the next insert.
  void remove(NodeIndex node);
  void clear();

 protected:
  NodeSlots() = default;
  NodeSlots(const NodeSlots&) = default;
  NodeSlots& operator=(const NodeSlots&) = default;

  NodeIndex take_slot(NodePlacement placement);
  virtual void drop_value(NodeIndex node) = 0;
  virtual void drop_all_values() = 0;

 private:
  std::vector<std::optional<NodePlacement>> placements_;
  std::vector<std::uint64_t> generations_;
  std::size_t occupied_ = 0;
  WireSet wires_;
};

template <class T>
class NodeGraph final : public NodeSlots {
 public:
  NodeGraph() = default;
  NodeGraph(const NodeGraph&) = default;
  NodeGraph& operator=(const NodeGraph&) = default;

  NodeIndex insert(ImVec2 position, T value, bool open = true) {
    const NodeIndex node = take_slot(NodePlacement{position, open});
    if (values_.size() <= node) values_.resize(node + 1);
    values_[node].emplace(std::move(value));
    return node;
  }

  // The node must exist.
  T& operator[](NodeIndex node) { return *values_.at(node); }
  const T& operator[](NodeIndex node) const { return *values_.at(node); }
  T* find(NodeIndex node) { return contains(node) ? &*values_[node] : nullptr; }
  const T* find(NodeIndex node) const { return contains(node) ? &*values_[node] : nullptr; }

 private:
  void drop_value(NodeIndex node) override { values_[node].reset(); }
  void drop_all_values() override { values_.clear(); }

  std::vector<std::optional<T>> values_;
};

}  // namespace tavelu::ui::node_graph
