/*
 * Derives a node's type string from its kind and uses it to retype colour nodes that still carry
 * the generic filter type.
 */
#include "engine/graph/node_type.h"

namespace tavelu::engine {

namespace {

constexpr std::string_view generic_filter_type = "compositing.filter";

}  // namespace

std::string node_type_for_kind(const NodeKind& kind) {
  if (const auto* quantization = kind.get_if<NodeKind::Quantization>())
    return quantization->quantization.effect == QuantizationEffect::posterize ? "compositing.posterize"
                                                                              : "compositing.threshold";
  return "compositing." + std::string(node_kind_tag_name(kind.tag()));
}

std::size_t repair_generic_filter_types(Graph& graph) {
  std::size_t repaired = 0;
  for (Node& node : graph.nodes) {
    // Untyped nodes are skipped too, since an empty optional never equals a string. Plain filter
    // nodes keep the generic type, which node_type_for_kind also gives them.
    if (node.node_type != generic_filter_type || !is_color_effect(node.kind.tag())) continue;
    node.node_type = node_type_for_kind(node.kind);
    ++repaired;
  }
  return repaired;
}

}  // namespace tavelu::engine
