// The readers of the compositing graph family (graph, nodes, edges, blend
// mode and filter names, the composition's layer entries), of the adjustment
// records inside it and of the workflow graph, in both carriers: whatever is
// accepted writes a form that reads back (forms.h).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/forms/adjustments.h"
#include "engine/forms/compositing_graph.h"
#include "engine/forms/workflow_graph.h"
#include "forms.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavelu::engine;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tavelu::fuzz::forms_read_back<Graph, GraphNodes, GraphEdges, BlendMode, FilterKind, LayerCompositions, Levels,
                                Curves, Hsl, Quantization, WorkflowGraph>(text);
  return 0;
}
