// The A8 source of the mask-sampling targets: bytes cut from the arena, or
// a uniform plane of a value (with stray length, stride and value bits now
// and then).
#pragma once

#include "painting_kernels.h"

namespace tavelu::fuzz {

inline ::A8Source a8_source(Input& in, Arena& arena, std::uint32_t& width, std::uint32_t& height) {
  const auto plane = arena.plane(in, 1);
  width = plane.width;
  height = plane.height;
  if (in.below(4) == 0) {
    width = 1 + in.below(64);
    height = 1 + in.below(64);
    return A8Source{nullptr, in.below(8) == 0 ? plane.len : 0, in.below(8) == 0 ? plane.stride : 0,
                            in.below(8) == 0 ? in.take<std::uint32_t>() : in.below(256)};
  }
  return A8Source{static_cast<const std::uint8_t*>(plane.data), plane.len, plane.stride,
                          in.below(16) == 0 ? 1u : 0u};
}

}  // namespace tavelu::fuzz
