#pragma once
// What the brush panel keeps for the life of the program, one member of the
// App: the gradient gesture's options, the tip swatch's texture and the
// stroke preview worker. Nothing here is saved.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "desktop/requests/requests_state.h"
#include "engine/brush/brush_parameters.h"

namespace tavelu::desktop {

class StrokePreviews;

struct GradientOptions {
  bool radial = false;
  // "pad", "repeat" or "reflect".
  std::string spread = "pad";
  bool reverse = false;
  // The far end transparent instead of the background colour.
  bool transparent_end = false;
};

struct BrushPanelState {
  GradientOptions gradient;
  // The swatch's dab texture and the tip it shows.
  bool has_tip_coverage = false;
  std::optional<engine::PresetParameters> tip_coverage_of;
  // The stroke preview worker; dropped before the registry unloads.
  std::shared_ptr<StrokePreviews> previews;
};

}  // namespace tavelu::desktop
