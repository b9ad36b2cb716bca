/*
 * Checks a compositing graph and turns an accepted one into a flat list of steps, each placed
 * after the steps it reads. Mask ids and size limits come first, then node ids, positions and
 * parameters, then edges, which fill a table of inputs by list index. A depth-first walk from the
 * output gives the step order, and a second walk covers the remaining nodes. Compilation checks
 * nothing itself, so it must come last. The first failure ends the work and its message is
 * returned.
 */
#include "engine/graph/validation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "engine/graph/display_title.h"
#include "engine/graph/linked_graph.h"
#include "tavelu/support/adjustments.h"

namespace tavelu::engine {
namespace {

using Message = Result<void, std::string>;

auto refuse(const char* message) { return fail(std::string(message)); }

bool is_mask_kind(NodeKindTag tag) {
  return tag == NodeKindTag::mask_source || tag == NodeKindTag::apply_mask || tag == NodeKindTag::masked_mix;
}

// Number of lookup tables a node takes. Levels with identity channels need one table, other levels
// and curves three. compile_graph_steps picks the levels step code by the same test; if the two
// differed, the slots of later nodes would shift.
std::uint32_t color_tables_of(const Node& node) {
  if (node.kind.is<NodeKind::Curves>()) return 3;
  if (const auto* levels = node.kind.get_if<NodeKind::Levels>()) {
    return levels_channels_are_identity(levels->parameters) ? 1 : 3;
  }
  return 0;
}

bool valid_coordinate(float value) { return std::isfinite(value) && std::fabs(value) <= max_node_coordinate; }

bool unit_interval(float value) { return std::isfinite(value) && value >= 0.0f && value <= 1.0f; }

bool valid_filter(const NodeKind::Filter& filter) {
  if (!std::isfinite(filter.amount) || filter.amount > 1.0f) return false;
  const bool signed_amount = filter.filter != FilterKind::invert && filter.filter != FilterKind::grayscale;
  return filter.amount >= (signed_amount ? -1.0f : 0.0f);
}

// Input slots per node list index; each names the source's list index.
using InputTable = std::vector<std::array<std::optional<std::size_t>, 3>>;

// State shared by the strict and the lenient walk. `visiting` marks nodes on the current path and
// `done` marks finished ones, so the second walk does not repeat what the first completed.
struct Walk {
  const Graph& graph;
  const InputTable& inputs;
  std::vector<bool> visiting;
  std::vector<bool> done;
};

// Depth-first post-order from one node. Strict mode demands every port of
// the visited nodes be connected.
Message check_graph_acyclic(std::size_t node_index, Walk& walk, std::vector<std::size_t>& order, bool strict) {
  // A finished node that feeds two others is met again here and returns at once, so it enters the
  // order a single time and is not mistaken for a cycle.
  if (walk.done[node_index]) return {};
  // A node still on the current path feeds itself. If A reads B and B reads A, the walk goes A, B,
  // A and stops here.
  if (walk.visiting[node_index]) return refuse("The graph contains a cycle");
  walk.visiting[node_index] = true;
  const Node& node = walk.graph.nodes[node_index];
  const std::uint32_t ports = node_kind_input_count(node.kind.tag());
  for (std::uint32_t port = 0; port < ports; ++port) {
    const auto& slot = walk.inputs[node_index][port];
    // An open port is an error only where the output depends on it; a half-built branch elsewhere
    // may stay in the graph.
    if (!slot) {
      if (strict) return fail("Input of " + node_kind_display_title(node.kind) + " is not connected");
      continue;
    }
    // The depth cannot grow past the node count, which the caller has already limited.
    auto visited = check_graph_acyclic(*slot, walk, order, strict);
    if (!visited.ok()) return visited;
  }
  walk.visiting[node_index] = false;
  walk.done[node_index] = true;
  // Appended only after its inputs are finished, so a step's inputs always have lower positions
  // than the step itself.
  order.push_back(node_index);
  return {};
}

// Steps name their inputs by position in the step list, not by node id. If the order is {2, 0},
// step_of[2] is 0 and step_of[0] is 1, so node 0 reading node 2 gets input 0. The graph must have
// passed all checks, because input slots and kind payloads are dereferenced without a test.
std::vector<GraphStep> compile_graph_steps(const std::vector<std::size_t>& order, const InputTable& inputs,
                                           const Graph& graph, std::span<const std::uint64_t> mask_ids) {
  // Nodes the output does not reach keep 0. Nothing reads those entries, since the inputs of an
  // ordered node are in the order too.
  std::vector<std::uint32_t> step_of(graph.nodes.size(), 0);
  for (std::size_t position = 0; position < order.size(); ++position) {
    step_of[order[position]] = static_cast<std::uint32_t>(position);
  }
  std::vector<GraphStep> steps;
  steps.reserve(order.size());
  for (std::size_t node_index : order) {
    const Node& node = graph.nodes[node_index];
    const auto input = [&](std::size_t port) { return step_of[*inputs[node_index][port]]; };
    const auto op = [](StepOp code) { return static_cast<std::uint32_t>(code); };
    GraphStep step;
    switch (node.kind.tag()) {
      case NodeKindTag::transparent:
        step = {op(StepOp::transparent), 0, 0, 0, 0.0f};
        break;
      case NodeKindTag::layer:
        step = {op(StepOp::layer), static_cast<std::uint32_t>(node.kind.get_if<NodeKind::Layer>()->index), 0, 0,
                1.0f};
        break;
      case NodeKindTag::filter: {
        const auto& filter = *node.kind.get_if<NodeKind::Filter>();
        step = {op(StepOp::filter), input(0), 0, filter_kind_id(filter.filter), filter.amount};
        break;
      }
      case NodeKindTag::levels: {
        const auto& levels = node.kind.get_if<NodeKind::Levels>()->parameters;
        const StepOp code = levels_channels_are_identity(levels) ? StepOp::table : StepOp::channel_tables;
        // The fourth value is the node's first table slot. Slots follow the node list, not the
        // step order, and count unreached nodes as well. Curves, levels with identity channels,
        // then curves get slots 0, 3 and 4.
        step = {op(code), input(0), 0, count_color_tables_before(graph.nodes, node_index), 1.0f};
        break;
      }
      case NodeKindTag::curves:
        step = {op(StepOp::channel_tables), input(0), 0, count_color_tables_before(graph.nodes, node_index), 1.0f};
        break;
      case NodeKindTag::hsl: {
        // Hsl nodes are numbered among themselves by list position, so the second one in the list
        // gets slot 1 even if its step runs first.
        const auto slot = std::count_if(graph.nodes.begin(), graph.nodes.begin() + static_cast<std::ptrdiff_t>(node_index),
                                        [](const Node& other) { return other.kind.is<NodeKind::Hsl>(); });
        step = {op(StepOp::hsl), input(0), 0, static_cast<std::uint32_t>(slot), 1.0f};
        break;
      }
      case NodeKindTag::quantization: {
        const auto& quantization = node.kind.get_if<NodeKind::Quantization>()->quantization;
        const StepOp code =
            quantization.effect == QuantizationEffect::threshold ? StepOp::threshold : StepOp::posterize;
        step = {op(code), input(0), 0, quantization.value, 1.0f};
        break;
      }
      case NodeKindTag::blend: {
        const auto& blend = *node.kind.get_if<NodeKind::Blend>();
        step = {op(StepOp::blend), input(0), input(1), blend_mode_id(blend.mode), blend.opacity};
        break;
      }
      case NodeKindTag::mix:
        step = {op(StepOp::mix), input(0), input(1), 0, node.kind.get_if<NodeKind::Mix>()->opacity};
        break;
      case NodeKindTag::mask_source: {
        const std::uint64_t mask_id = node.kind.get_if<NodeKind::MaskSource>()->mask_id;
        // check_node_parameters has already found this id in the list, so the search cannot end at
        // end(). The step carries the mask's position in mask_ids, not its id.
        const auto found = std::find(mask_ids.begin(), mask_ids.end(), mask_id);
        step = {op(StepOp::mask_source), static_cast<std::uint32_t>(found - mask_ids.begin()), 0, 0, 0.0f};
        break;
      }
      case NodeKindTag::apply_mask:
        step = {op(StepOp::apply_mask), input(0), input(1), 0, node.kind.get_if<NodeKind::ApplyMask>()->opacity};
        break;
      case NodeKindTag::masked_mix:
        // The field that holds a mode, value or slot for other kinds carries the third input here,
        // the step that gives the mask coverage.
        step = {op(StepOp::masked_mix), input(0), input(1), input(2),
                node.kind.get_if<NodeKind::MaskedMix>()->opacity};
        break;
      case NodeKindTag::output:
        step = {op(StepOp::output), input(0), 0, 0, 1.0f};
        break;
    }
    steps.push_back(step);
  }
  return steps;
}

// An empty id list means no masks are on offer, so a graph with any mask node is refused.
// Otherwise the ids must be distinct, nonzero and fit in 32 bits, whether or not the graph uses
// them.
Message check_mask_context(const Graph& graph, std::span<const std::uint64_t> mask_ids) {
  if (mask_ids.empty()) {
    for (const Node& node : graph.nodes) {
      if (is_mask_kind(node.kind.tag())) return refuse("Mask nodes require a document mask descriptor context");
    }
    return {};
  }
  if (mask_ids.size() > max_graph_mask_identities) return refuse("Invalid mask descriptor identities");
  for (std::size_t i = 0; i < mask_ids.size(); ++i) {
    // Looks only at the ids before position i, so in {5, 7, 5} the last one counts as repeated.
    // The size limit above bounds this quadratic search.
    const bool repeated = std::find(mask_ids.begin(), mask_ids.begin() + static_cast<std::ptrdiff_t>(i),
                                    mask_ids[i]) != mask_ids.begin() + static_cast<std::ptrdiff_t>(i);
    if (mask_ids[i] == 0 || mask_ids[i] > 0xFFFF'FFFFull || repeated) {
      return refuse("Invalid mask descriptor identities");
    }
  }
  return {};
}

// Judges one node's payload without looking at edges. Layer indexes start at 0, so with 3 layers
// index 2 passes and 3 is refused. Compilation relies on the mask lookup made here.
Message check_node_parameters(const Node& node, std::uint64_t layer_count, std::span<const std::uint64_t> mask_ids) {
  switch (node.kind.tag()) {
    case NodeKindTag::transparent:
    case NodeKindTag::output:
      return {};
    case NodeKindTag::layer:
      if (node.kind.get_if<NodeKind::Layer>()->index >= layer_count) return refuse("Node references a missing layer");
      return {};
    case NodeKindTag::filter:
      if (!valid_filter(*node.kind.get_if<NodeKind::Filter>())) return refuse("Invalid filter parameters");
      return {};
    case NodeKindTag::levels:
      return validate_levels(node.kind.get_if<NodeKind::Levels>()->parameters);
    case NodeKindTag::curves:
      return validate_curves(node.kind.get_if<NodeKind::Curves>()->curves);
    case NodeKindTag::hsl:
      return validate_hsl(node.kind.get_if<NodeKind::Hsl>()->hsl);
    case NodeKindTag::quantization: {
      const auto& quantization = node.kind.get_if<NodeKind::Quantization>()->quantization;
      return validate_quantization(quantization.value, quantization.effect);
    }
    case NodeKindTag::blend:
      if (!unit_interval(node.kind.get_if<NodeKind::Blend>()->opacity)) return refuse("Invalid blend opacity");
      return {};
    case NodeKindTag::mix:
      if (!unit_interval(node.kind.get_if<NodeKind::Mix>()->opacity)) return refuse("Invalid blend opacity");
      return {};
    case NodeKindTag::apply_mask:
      if (!unit_interval(node.kind.get_if<NodeKind::ApplyMask>()->opacity)) return refuse("Invalid blend opacity");
      return {};
    case NodeKindTag::masked_mix:
      if (!unit_interval(node.kind.get_if<NodeKind::MaskedMix>()->opacity)) return refuse("Invalid blend opacity");
      return {};
    case NodeKindTag::mask_source: {
      const std::uint64_t mask_id = node.kind.get_if<NodeKind::MaskSource>()->mask_id;
      if (std::find(mask_ids.begin(), mask_ids.end(), mask_id) == mask_ids.end()) {
        return refuse("Node references a missing raster mask");
      }
      return {};
    }
  }
  return {};
}

}  // namespace

// Ports count from 0, so coverage enters apply_mask by its second input and masked_mix by its
// third.
bool is_mask_coverage_port(NodeKindTag tag, std::uint32_t port) {
  return (tag == NodeKindTag::apply_mask && port == 1) || (tag == NodeKindTag::masked_mix && port == 2);
}

// Gives a node's first table slot. With node_index equal to the list size it gives the total,
// which the table limit is checked against.
std::uint32_t count_color_tables_before(std::span<const Node> nodes, std::size_t node_index) {
  std::uint32_t tables = 0;
  for (std::size_t i = 0; i < node_index && i < nodes.size(); ++i) tables += color_tables_of(nodes[i]);
  return tables;
}

// The master range and each channel range must pass the same test. Only the input side and gamma
// are tested, so a channel's output black and white may stand in either order.
Result<void, std::string> validate_levels(const Levels& levels) {
  const auto& channels = levels.channels;
  const bool valid = support::levels_range_valid(levels.input_black, levels.input_white, levels.gamma) &&
                     support::levels_range_valid(channels.red.input_black, channels.red.input_white, channels.red.gamma) &&
                     support::levels_range_valid(channels.green.input_black, channels.green.input_white, channels.green.gamma) &&
                     support::levels_range_valid(channels.blue.input_black, channels.blue.input_white, channels.blue.gamma);
  if (!valid) return refuse("Levels require input black < white and finite gamma from 0.1 to 10");
  return {};
}

Result<void, std::string> validate_curves(const Curves& curves) {
  for (const Curve* curve : {&curves.master, &curves.red, &curves.green, &curves.blue}) {
    const auto& points = curve->points;
    bool valid = points.size() >= 2 && points.size() <= 32;
    // Inputs 0, 128, 255 pass; 0, 128, 128 fails at i = 2, as one input would have two outputs. A
    // wrong point count skips the loop, and the first bad pair ends it.
    for (std::size_t i = 1; valid && i < points.size(); ++i) valid = points[i - 1].input < points[i].input;
    if (!valid) return refuse("Curves require 2 to 32 strictly input-ordered byte points");
  }
  return {};
}

Result<void, std::string> validate_hsl(const Hsl& hsl) {
  if (!support::hsl_valid(hsl.hue, hsl.saturation, hsl.lightness)) return refuse(support::kHslRangeMessage);
  return {};
}

// A threshold is a byte level and a posterize value a count of levels, so 0 is valid only for
// threshold and 256 only for posterize.
Result<void, std::string> validate_quantization(std::uint32_t value, QuantizationEffect effect) {
  const bool valid = effect == QuantizationEffect::threshold ? value <= 255 : (value >= 2 && value <= 256);
  if (!valid) return refuse("Invalid Threshold/Posterize parameter range");
  return {};
}

// On success the steps cover just the nodes the output depends on, and the output's step is last.
// Nodes it does not reach are checked but add no steps.
Result<std::vector<GraphStep>, std::string> validate_compositing_graph(const Graph& graph, std::uint64_t layer_count,
                                                                       std::span<const std::uint64_t> mask_ids) {
  if (auto masks = check_mask_context(graph, mask_ids); !masks.ok()) return fail(std::move(masks).error());

  // A masked_mix has three inputs where other kinds have at most two, so a graph holding one gets
  // its own edge limit.
  const bool has_masked_mix = std::any_of(graph.nodes.begin(), graph.nodes.end(),
                                          [](const Node& node) { return node.kind.is<NodeKind::MaskedMix>(); });
  const std::size_t edge_limit = has_masked_mix ? max_graph_edges_with_masked_mix : max_graph_edges;
  if (graph.nodes.size() > max_graph_nodes || graph.edges.size() > edge_limit) {
    return refuse("Node or edge limit exceeded");
  }

  if (graph.nodes.empty()) {
    // With both flags off, an empty graph is valid and yields no steps, so callers must take an
    // empty list as success. A graph with nodes needs an output even when disabled.
    if (!graph.enabled && !graph.linked) return std::vector<GraphStep>{};
    return refuse("An enabled image graph requires an output node");
  }

  if (count_color_tables_before(graph.nodes, graph.nodes.size()) > max_graph_color_tables) {
    return refuse("Color table limit exceeded");
  }

  std::unordered_map<std::uint32_t, std::size_t> index_of;
  std::optional<std::size_t> output;
  for (std::size_t i = 0; i < graph.nodes.size(); ++i) {
    const Node& node = graph.nodes[i];
    // emplace reports false when the id is already taken. Edges name nodes by id, so a repeated id
    // would leave their ends ambiguous.
    if (!index_of.emplace(node.id, i).second || !valid_coordinate(node.position.x) ||
        !valid_coordinate(node.position.y)) {
      return refuse("Duplicate node ID or invalid position");
    }
    if (auto checked = check_node_parameters(node, layer_count, mask_ids); !checked.ok()) {
      return fail(std::move(checked).error());
    }
    if (node.kind.is<NodeKind::Output>()) {
      if (output) return refuse("Only one canvas output is allowed");
      output = i;
    }
  }
  if (!output) return refuse("Missing canvas output");

  InputTable inputs(graph.nodes.size());
  for (const Edge& edge : graph.edges) {
    const auto source = index_of.find(edge.from);
    if (source == index_of.end()) return refuse("Edge source does not exist");
    const auto destination = index_of.find(edge.to);
    if (destination == index_of.end()) return refuse("Edge destination does not exist");
    const NodeKindTag source_tag = graph.nodes[source->second].kind.tag();
    const NodeKindTag destination_tag = graph.nodes[destination->second].kind.tag();
    // A node may feed many inputs, but each input takes one edge. On a blend, port 2 is refused,
    // and so is a second edge into port 0. The port test must precede the slot lookup, which would
    // otherwise index past the three slots.
    if (source_tag == NodeKindTag::output || edge.input >= node_kind_input_count(destination_tag) ||
        inputs[destination->second][edge.input]) {
      return refuse("Invalid edge port or multiple outputs connected to one input");
    }
    inputs[destination->second][edge.input] = source->second;
    // Both sides must agree: a mask source feeds coverage ports only, and those accept nothing
    // else. A layer wired to port 2 of a masked_mix compares true with false and is refused.
    if (is_mask_coverage_port(destination_tag, edge.input) != (source_tag == NodeKindTag::mask_source)) {
      return refuse("Image and mask coverage ports are not interchangeable");
    }
  }

  Walk walk{graph, inputs, std::vector<bool>(graph.nodes.size()), std::vector<bool>(graph.nodes.size())};
  std::vector<std::size_t> order;
  // Must run before the lenient pass, which marks nodes done without requiring their ports; the
  // strict walk would then skip those nodes and miss open inputs.
  if (auto strict = check_graph_acyclic(*output, walk, order, true); !strict.ok()) {
    return fail(std::move(strict).error());
  }
  std::vector<std::size_t> unreached;
  // Starting from every node also finds cycles the output does not reach. Only the verdict
  // matters; the order collected here is dropped.
  for (std::size_t i = 0; i < graph.nodes.size(); ++i) {
    if (auto lenient = check_graph_acyclic(i, walk, unreached, false); !lenient.ok()) {
      return fail(std::move(lenient).error());
    }
  }

  // A linked graph must also have the shape of a layer stack. The entries read from it are not
  // used here, only whether reading succeeded.
  if (graph.linked) {
    auto linked = validate_linked_graph(graph, layer_count);
    if (!linked.ok()) return fail(std::move(linked).error());
  }

  return compile_graph_steps(order, inputs, graph, mask_ids);
}

}  // namespace tavelu::engine
