#pragma once
// The hue, saturation and lightness editor: three numbers and Reset. Edits
// the caller's value in place.

#include <imgui.h>

#include "engine/graph/hsl.h"

namespace tavelu::desktop::nodes {

enum class HslField { hue, saturation, lightness };

struct HslRow {
  const char* label;
  const char* format;  // the shown number with its unit
  double limit;        // the range is -limit..limit
};

HslRow hsl_row(HslField field);
// A typed or dragged value as stored: within the field's range.
double hsl_field_value(HslField field, double value);

void hsl_editor(ImGuiID id, engine::Hsl& hsl);

}  // namespace tavelu::desktop::nodes
