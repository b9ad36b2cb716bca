#pragma once
// The gradient drawn by dragging: start at the press, end at the pointer
// (with shift snapped to a multiple of 45° at the same length), and one
// `layer.gradient` on the release.

#include <cstdint>
#include <optional>
#include <string>

#include "common/json/json.h"
#include "desktop/canvas/view_mapping.h"
#include "desktop/panels/brush/brush_panel_state.h"

namespace tavelu::desktop {

struct GradientContext {
  std::uint64_t document_identity = 0;
  std::optional<std::uint64_t> active_layer;
  std::uint64_t revision = 0;
  bool operator==(const GradientContext&) const = default;
};

struct GradientDrag {
  bool active = false;
  ViewPoint start;
  ViewPoint end;
  GradientContext context;
};

void update_gradient_drag(GradientDrag& drag, ViewPoint position, bool shift);

struct GradientColours {
  // "#RRGGBB".
  std::string foreground;
  std::string background;
  float opacity = 1.0f;
};

// The layer.gradient arguments of a finished drag; none when the drag is
// not active, its document moved on, or it is shorter than 0.001 pixels.
std::optional<json::Value> gradient_arguments(const GradientDrag& drag, const GradientContext& live,
                                              const GradientColours& colours, const GradientOptions& options);

}  // namespace tavelu::desktop
