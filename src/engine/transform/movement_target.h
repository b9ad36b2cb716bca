#pragma once
// What a move or transform without explicit owners acts on: auto (the
// selection when the document has one, else the active layer), the active
// layer, its selected pixels with the selection, or the selection outline.

#include <array>
#include <cstdint>
#include <string_view>

namespace tavelu::engine {

enum class MovementTarget : std::uint8_t { auto_target, layer, selection, selection_mask };

// JSON names in value order.
inline constexpr std::array<std::string_view, 4> movement_target_names = {"auto", "layer", "selection",
                                                                          "selection_mask"};

}  // namespace tavelu::engine
