#pragma once
// The node type a node kind is made from. Written here for every node the
// program names itself (graph.set's untyped nodes, the nodes that graph
// expansion adds, projects repaired on opening), so that what is written
// is what the node-type check reads back.

#include <cstddef>
#include <string>

#include "engine/graph/graph.h"

namespace tavelu::engine {

// "compositing." and the kind's tag; a quantization node takes the type of
// its effect ("compositing.threshold" or "compositing.posterize"), the only
// quantization types there are.
std::string node_type_for_kind(const NodeKind& kind);

// Layer copies made before copied filters kept their type left colour nodes
// typed as the generic filter. Each node typed "compositing.filter" whose
// kind is levels, curves, hsl or quantization takes the type its kind names;
// the answer is how many changed.
std::size_t repair_generic_filter_types(Graph& graph);

}  // namespace tavelu::engine
