// The four lease kernels a dab hands to the host (RGBA and A8, dab and stroke
// opacity mode), with the closure the host passes back to them unchanged.
// Each refuses (returns 1) views that do not match its lease before writing.
#pragma once

#include <cstdint>

#include "detail/dab.h"
#include "detail/footprint.h"
#include "tavelu/abi.h"

namespace tavelu::painting::detail {

struct DabClosure {
  DabFootprint footprint;
  DabParams dab;  // opacity already carries the flow in dab opacity mode
  EditRegion rect{};
  DabTarget* target = nullptr;
  uint8_t value = 0;  // A8 target value
};

uint32_t rgba_dab_kernel(void* data, const RasterView* view) noexcept;
uint32_t a8_dab_kernel(void* data, const RasterView* view) noexcept;
uint32_t rgba_stroke_kernel(void* data, const RasterView* origin, const RasterView* view) noexcept;
uint32_t a8_stroke_kernel(void* data, const RasterView* origin, const RasterView* view) noexcept;

}  // namespace tavelu::painting::detail
