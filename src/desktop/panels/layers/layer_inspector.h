#pragma once
// The inspector of the active raster layer: name, locks, colour label,
// blend mode and opacity. With several layers selected the controls show
// the active layer's value, mark what differs, and an edit applies to all
// of them as one "layer.batch".

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/action.h"

namespace tavelu::engine {
struct Document;
}

namespace tavelu::desktop {

struct App;

// Which properties differ among the selected layers.
struct MixedProperties {
  bool alpha_locked = false;
  bool pixel_locked = false;
  bool position_locked = false;
  bool color_label = false;
  bool blend_mode = false;
  bool opacity = false;
};

MixedProperties mixed_layer_properties(const engine::Document& document, std::span<const std::uint64_t> selected);

// One "layer.set" for one layer, one "layer.batch" for more; none for an
// empty property object.
std::optional<Action> build_layer_set_request(std::span<const std::uint64_t> selected, const json::Value& properties);

// Whether a compiled step of the graph reads the layer at `position`.
bool layer_reaches_output(const engine::Document& document, std::uint64_t position);

// Opacity as its shortest digits (json::f32_argument), null when it is not finite.
json::Value opacity_value(float opacity);

void show_layer_inspector(App& app, std::vector<Action>& requests);

}  // namespace tavelu::desktop
