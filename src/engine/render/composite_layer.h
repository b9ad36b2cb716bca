#pragma once
// The compositor's record of one raster, as every render over the layer stack
// hands it over: its pixels, opacity, visibility and blend mode, no mask.

#include "engine/document/raster.h"
#include "tavelu/compositing.h"

namespace tavelu::engine {

inline CompositeLayer composite_layer_of(const Raster& raster) {
  return CompositeLayer{raster.pixels.data(), raster.pixels.size(), raster.opacity, raster.visible ? 1u : 0u,
                        raster.blend_mode, 0};
}

}  // namespace tavelu::engine
