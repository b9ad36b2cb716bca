/*
 * Picks a node's title by the type of its payload, at compile time for each alternative of the
 * variant. Many titles are fixed text; layers, filters, quantizations, blends and mask sources
 * draw on the payload's values.
 */
#include "engine/graph/display_title.h"

#include <limits>
#include <type_traits>

namespace tavelu::engine {

std::string node_kind_display_title(const NodeKind& kind) {
  return std::visit(
      [](const auto& payload) -> std::string {
        using T = std::decay_t<decltype(payload)>;
        if constexpr (std::is_same_v<T, NodeKind::Transparent>) {
          return "Transparent";
        } else if constexpr (std::is_same_v<T, NodeKind::Layer>) {
          // Shown counting from 1; the largest index has no u64 successor.
          if (payload.index == std::numeric_limits<std::uint64_t>::max()) return "Layer 18446744073709551616";
          // Index 0 shows as "Layer 1". At the largest index the sum would wrap to 0, hence the
          // literal above.
          return "Layer " + std::to_string(payload.index + 1);
        } else if constexpr (std::is_same_v<T, NodeKind::Filter>) {
          return std::string(filter_kind_display_name(payload.filter));
        } else if constexpr (std::is_same_v<T, NodeKind::Levels>) {
          return "Levels";
        } else if constexpr (std::is_same_v<T, NodeKind::Curves>) {
          return "Curves";
        } else if constexpr (std::is_same_v<T, NodeKind::Hsl>) {
          return "Hue/Saturation";
        } else if constexpr (std::is_same_v<T, NodeKind::Quantization>) {
          // Any effect other than threshold is titled "Posterize".
          return payload.quantization.effect == QuantizationEffect::threshold ? "Threshold" : "Posterize";
        } else if constexpr (std::is_same_v<T, NodeKind::Blend>) {
          // The escape is a middle dot between the word and the mode's name.
          return "Blend \u00b7 " + std::string(blend_mode_display_name(payload.mode));
        } else if constexpr (std::is_same_v<T, NodeKind::Mix>) {
          return "Backdrop Mix";
        } else if constexpr (std::is_same_v<T, NodeKind::MaskSource>) {
          // The mask id is shown as stored, with no 1 added as for layers.
          return "Mask #" + std::to_string(payload.mask_id);
        } else if constexpr (std::is_same_v<T, NodeKind::ApplyMask>) {
          return "Apply Mask";
        } else if constexpr (std::is_same_v<T, NodeKind::MaskedMix>) {
          return "Masked Backdrop Mix";
        } else {
          // A payload type added to the variant without a branch here stops the build instead of
          // being titled as the output.
          static_assert(std::is_same_v<T, NodeKind::Output>);
          return "Canvas Output";
        }
      },
      kind.value);
}

}  // namespace tavelu::engine
