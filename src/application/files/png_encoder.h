#pragma once
// PNG files from layer words (A<<24 | R<<16 | G<<8 | B, straight alpha, row
// by row from the top-left): 8-bit RGBA, not interlaced, the fastest deflate
// level with adaptive row filters, and a pHYs chunk exactly when a density
// is given. The one PNG writer of export, snapshots, previews and frames.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "common/result.h"
#include "engine/document/document_info.h"

namespace tavelu::application {

// The whole file, or code "png": "PNG dimensions must be between 1 and 4096
// pixels", "PNG density axes must be between 0 and 2147483647", "PNG pixel
// count differs from its dimensions", or the writer's own message.
Result<std::vector<std::uint8_t>> encode_png_with_density(std::uint64_t width, std::uint64_t height,
                                                          std::span<const std::uint32_t> pixels,
                                                          const std::optional<engine::StoredDensity>& density);

}  // namespace tavelu::application
