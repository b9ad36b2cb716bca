// The record a fill action lends its kernel for one host call, and the
// kernels themselves: the target's checks, then the colour fill, the
// gradient or the flood fill, direct or through a mask.
#pragma once

#include <cstdint>

#include "detail/fills.h"
#include "tavelu/abi.h"

namespace tavelu::native_paint::detail {

enum class FillMode : std::uint8_t { color = 0, flood = 1, gradient = 2 };

struct FloodArguments {
  std::uint32_t color = 0;
  std::uint32_t tolerance = 0;
  std::uint32_t seed_x = 0;
  std::uint32_t seed_y = 0;
  std::int32_t expand = 0;
  std::uint32_t feather = 0;
  std::uint32_t close_gap = 0;
  bool contiguous = true;
  bool behind = false;
  bool follow_ends = false;
  MaskView selection{};  // all zero: no selection
};

struct FillOperation {
  FillMode mode = FillMode::color;
  bool alpha_locked = false;  // the active layer's lock
  std::uint32_t color = 0;    // the colour fill
  FloodArguments flood;
  GradientSpec gradient{};
};

// 0 painted, 1 refused with the target untouched.
std::int32_t run_fill_operation(const FillOperation& operation, const RasterView* target,
                                const std::uint32_t* sample);

// Handed to edit_pixels: the fill without a sample.
std::int32_t fill_kernel(void* operation, const RasterView* target);
// Handed to the composite and reference edits: the sample must be a whole
// canvas of the target's size, apart from the target.
std::int32_t sampled_fill_kernel(void* operation, const RasterView* sample, const RasterView* target);

}  // namespace tavelu::native_paint::detail
