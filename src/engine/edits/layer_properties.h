#pragma once
// A layer's properties as one edit: visibility, opacity and blend mode
// change what is composited and are derived first; locks and the colour
// label alone are a metadata step. Values equal to the layer's record nothing.

#include <cstdint>
#include <string>

#include "common/result.h"
#include "engine/edits/before_change.h"
#include "engine/document/layer_record.h"

namespace tavelu::engine {

struct Document;

struct LayerProperties {
  bool visible = true;
  uint8_t opacity = 255;
  uint32_t blend_mode = 0;
  bool alpha_locked = false;
  bool pixel_locked = false;
  bool position_locked = false;
  ColorLabel color_label = ColorLabel::kNone;
};

// A blend mode other than normal without a compositor.
inline constexpr const char* kLayerCompositorNotLoadedMessage = "Layer compositor library is not loaded";

// The layer's current values.
LayerProperties current_layer_properties(const Document& document, uint64_t index);

Result<void, std::string> set_layer_properties(Document& document, uint64_t index, const LayerProperties& values,
                                               const BeforeChange& before_change = {});

}  // namespace tavelu::engine
