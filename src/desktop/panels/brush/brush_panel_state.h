#pragma once
// What the brush panel keeps for the life of the program, one member of the
// App: the last brush-type tool of each role for tool recall, the gradient
// gesture's options, and the toolbox's working mode. Nothing here is saved.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "desktop/requests/requests_state.h"
#include "engine/brush/brush_parameters.h"

namespace tavelu::desktop {

class StrokePreviews;

// The brush-type tool last used in one role (brush or eraser) and its
// settings without the colours; the tip is shared.
struct RecallSlot {
  std::string tool;
  // The plugin that owned the tool under "tools" when it was remembered.
  std::optional<std::string> owner;
  engine::PresetParameters parameters;
};

struct GradientOptions {
  bool radial = false;
  // "pad", "repeat" or "reflect".
  std::string spread = "pad";
  bool reverse = false;
  // The far end transparent instead of the background colour.
  bool transparent_end = false;
};

struct BrushPanelState {
  // Index 0 the brush role, 1 the eraser role.
  std::array<std::optional<RecallSlot>, 2> recall;
  GradientOptions gradient;
  // The canvas places the symmetry axes under the pointer.
  bool symmetry_placing = false;
  // The swatch's dab texture and the tip it shows.
  bool has_tip_coverage = false;
  std::optional<engine::PresetParameters> tip_coverage_of;
  // The stroke preview worker; dropped before the registry unloads.
  std::shared_ptr<StrokePreviews> previews;
};

}  // namespace tavelu::desktop
