#pragma once
// The pixel storage of one raster layer: one flat row-major plane of straight
// 0xAARRGGBB words, and the three values the compositor reads with it.

#include <cstdint>
#include <memory>
#include <vector>

namespace tavelu::engine {

struct Raster {
  std::vector<uint32_t> pixels;
  uint32_t blend_mode = 0;
  uint8_t visible = 1;
  uint8_t opacity = 255;

  bool operator==(const Raster&) const = default;
};

using SharedRaster = std::shared_ptr<Raster>;

}  // namespace tavelu::engine
