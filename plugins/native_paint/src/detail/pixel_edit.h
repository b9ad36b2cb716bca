// The one kernel the pixel-edit handlers hand to the host's edit_pixels: the
// single operation of a PixelEditOperation applied in place to the region
// the host lends.
#pragma once

#include <array>
#include <cstdint>

#include "tavelu/abi.h"

namespace tavelu::native_paint::detail {

enum class SpatialKind : std::int32_t { none = -1, flip_horizontal = 0, flip_vertical = 1, rotate_180 = 2, translate = 3 };

struct SpatialOperation {
  SpatialKind kind = SpatialKind::none;
  std::int32_t dx = 0;
  std::int32_t dy = 0;
};

enum class QuantizationTag : std::uint8_t { threshold = 0, posterize = 1, none = 2 };

struct Quantization {
  QuantizationTag tag = QuantizationTag::none;
  std::uint32_t limit = 0;                  // threshold: 256 x level
  std::array<std::uint8_t, 256> table{};   // posterize
};

// Built by invoke on its stack and lent to the kernel for one host call; at
// most one operation is on, the others keep their "off" values.
struct PixelEditOperation {
  bool hsl = false;
  double hue = 0.0;         // sixths of a turn
  double saturation = 0.0;  // -1..1
  double lightness = 0.0;   // -1..1
  bool grayscale = false;
  float grayscale_amount = 0.0f;  // 0..1
  std::uint64_t cell = 16;        // checkerboard square, 1..256
  SpatialOperation spatial;
  Quantization quantization;
  bool checkerboard = false;
  bool tone = false;
  std::array<std::uint8_t, 256> tone_table{};
};

// 0 done; 1, with the pixels untouched, for a request that is not one
// dense, aligned region.
std::int32_t pixel_edit_kernel(void* operation, const RasterView* request);

// The flips, the half turn and the offset, in place.
void apply_spatial_operation(std::uint32_t* pixels, std::uint64_t count, std::uint32_t width, std::uint32_t height,
                             const SpatialOperation& operation);

}  // namespace tavelu::native_paint::detail
