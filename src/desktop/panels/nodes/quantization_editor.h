#pragma once
// The threshold and posterize editor: the level as a slider and a number,
// and Reset. Edits the caller's value in place.

#include <cstdint>

#include <imgui.h>

#include "engine/graph/quantization.h"

namespace tavelu::desktop::nodes {

struct QuantizationRange {
  const char* label;
  std::uint32_t minimum;
  std::uint32_t maximum;
  std::uint32_t reset;
};

QuantizationRange quantization_range(engine::QuantizationEffect effect);
// A field's value as stored: held to the effect's range.
std::uint32_t quantization_field_value(engine::QuantizationEffect effect, double field);

void quantization_editor(ImGuiID id, engine::Quantization& quantization);

}  // namespace tavelu::desktop::nodes
