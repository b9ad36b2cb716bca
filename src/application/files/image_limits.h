#pragma once
// The limits an imported image must keep, checked before a decoder
// allocates for it.

#include <cstdint>

#include "common/result.h"

namespace tavelu::application {

inline constexpr std::uint64_t kMaxImageSide = 4096;
// What one decoder may allocate for one image.
inline constexpr std::uint64_t kMaxDecoderBytes = std::uint64_t{1} << 28;

// Each side 1..4096, else {"image_size", "Image dimensions must be between 1
// and 4096 pixels"}.
Status check_image_dimensions(std::uint64_t width, std::uint64_t height);

}  // namespace tavelu::application
