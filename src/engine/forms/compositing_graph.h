#pragma once
// JSON forms of the compositing graph: the graph, its nodes (each with its
// kind flattened into it, keyed form only), edges and node kinds, the blend
// mode and filter names, and the Composition's per-layer entries
// [visible, opacity, blend mode name].

#include <vector>

#include "common/json/content.h"
#include "common/json/json.h"
#include "common/result.h"
#include "engine/document/composition.h"
#include "engine/forms/adjustments.h"
#include "engine/forms/forms.h"
#include "engine/graph/graph.h"

namespace tavelu::engine {

using GraphNodes = std::vector<Node>;
using GraphEdges = std::vector<Edge>;
using LayerCompositions = std::vector<LayerComposition>;

TAVELU_FORM_OPERATIONS(Graph);
TAVELU_FORM_OPERATIONS(GraphNodes);
TAVELU_FORM_OPERATIONS(GraphEdges);
// A kind on its own: {"kind": name, ...its fields}, also read from an array
// whose first element is the tag.
TAVELU_FORM_OPERATIONS(NodeKind);
TAVELU_FORM_OPERATIONS(BlendMode);
TAVELU_FORM_OPERATIONS(FilterKind);
// A blend mode id outside 0..25 is written as "normal".
TAVELU_FORM_OPERATIONS(LayerCompositions);

// The kind of a node from its buffered entries other than "id", "node_type"
// and "position", in text order: the "kind" tag (a name, or the variant's
// index) and the kind's own fields. Anything but an object is refused.
Result<NodeKind, json::Error> read_node_kind_from_content(const json::Content& content);

}  // namespace tavelu::engine
