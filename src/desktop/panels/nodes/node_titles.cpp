/*
 * Builds the texts for a node's header and pins. The header goes from the specific to the general:
 * blend mode, the layer's own label, the node type's title, then the display title of the kind.
 * Pin labels are returned as English keys, so translating them is left to the caller.
 */
#include "desktop/panels/nodes/node_titles.h"

#include <cstdio>

#include "common/text_key.h"
#include "engine/document/document.h"
#include "engine/graph/display_title.h"
#include "desktop/panels/layers/layer_labels.h"
#include "desktop/panels/nodes/plugin_text.h"

namespace tavelu::desktop::nodes {

// Index 0 gives "Layer 01" and index 99 gives "Layer 100".
std::string padded_layer_title(std::uint64_t index) {
  char digits[32];
  const unsigned long long number = index + 1;
  std::snprintf(digits, sizeof digits, "%02llu", number == 0 ? 0ULL : number);
  // The largest index has no 64-bit successor.
  if (number == 0) return "Layer 18446744073709551616";
  return std::string("Layer ") + digits;
}

std::string blend_node_title(engine::BlendMode mode) {
  return std::string(tr("Blend")) + " \u00b7 " +
         std::string(translate_string(std::string(engine::blend_mode_display_name(mode))));
}

std::string node_header_title(const engine::Node& node, const NodesViewerContext& context) {
  if (const auto* blend = node.kind.get_if<engine::NodeKind::Blend>()) return blend_node_title(blend->mode);
  if (const auto* layer = node.kind.get_if<engine::NodeKind::Layer>()) {
    // Without a document, or with an index past its records, a layer node falls through to its
    // type's title.
    if (context.document != nullptr && layer->index < context.document->layers.records.size()) {
      return layer_row_label(context.document->layers.records[layer->index].name, layer->index);
    }
  }
  if (node.node_type && context.node_types != nullptr) {
    if (const auto type = context.node_types->find(*node.node_type); type != context.node_types->end())
      return translate_string(std::string(type->second.title));
  }
  return engine::node_kind_display_title(node.kind);
}

const char* input_pin_label(const engine::NodeKind& kind, std::uint32_t input) {
  // Input 0 is the lower image; every other index is labelled as the upper one.
  if (kind.is<engine::NodeKind::Blend>()) return input == 0 ? tr_key("Background") : tr_key("Foreground");
  if (kind.is<engine::NodeKind::Mix>()) return input == 0 ? tr_key("Before") : tr_key("After");
  return tr_key("Image");
}

const char* output_pin_label() { return tr_key("Image"); }

}  // namespace tavelu::desktop::nodes
