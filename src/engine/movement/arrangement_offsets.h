#pragma once
// Aligning and distributing layers by their content boxes: the reference
// box and one whole-pixel offset per layer, in exact integer arithmetic
// (halves rounded away from zero). Plain values in, nothing changed.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "engine/transform/transform_parameters.h"

namespace tavelu::engine {

enum class ArrangementMode : uint8_t {
  left,
  horizontal_center,
  right,
  top,
  vertical_center,
  bottom,
  distribute_horizontal_centers,
  distribute_vertical_centers,
  distribute_horizontal_gaps,
  distribute_vertical_gaps,
};
inline constexpr std::array<std::string_view, 10> arrangement_mode_names = {
    "left",   "horizontal_center",           "right",
    "top",    "vertical_center",             "bottom",
    "distribute_horizontal_centers",         "distribute_vertical_centers",
    "distribute_horizontal_gaps",            "distribute_vertical_gaps"};

enum class ArrangementReference : uint8_t { targets, canvas };
inline constexpr std::array<std::string_view, 2> arrangement_reference_names = {"targets", "canvas"};

// Modes left to bottom align; the four others distribute.
bool arrangement_aligns(ArrangementMode mode);

struct ArrangementOffset {
  int32_t dx = 0;
  int32_t dy = 0;
  bool operator==(const ArrangementOffset&) const = default;
};

struct ArrangementOffsets {
  SourceBounds reference;
  std::vector<ArrangementOffset> offsets;  // in request order
};

// n / d rounded to the nearest integer, halves away from zero; d > 0.
__int128 divide_rounding_half_away(__int128 n, __int128 d);

// Boxes are right/bottom exclusive, non-empty and inside the canvas.
Result<ArrangementOffsets, std::string> compute_arrangement_offsets(std::span<const uint64_t> layer_ids,
                                                                    std::span<const SourceBounds> boxes,
                                                                    ArrangementMode mode,
                                                                    ArrangementReference reference, uint64_t width,
                                                                    uint64_t height);

}  // namespace tavelu::engine
