#pragma once
// Limits of a document, checked before anything is allocated.

#include <cstdint>
#include <string>

#include "common/result.h"

namespace tavelu::engine {

inline constexpr uint64_t kMaxSide = 4096;
inline constexpr uint64_t kMaxRasterLayers = 16;
inline constexpr uint64_t kPixelBudget = 67108864;  // width * height * layers
inline constexpr uint64_t kTileSize = 64;
inline constexpr uint64_t kLayerIdLimit = 4294967296;  // ids stay below 2^32

inline constexpr const char* kCanvasGeometryMessage =
    "Canvas geometry exceeds document frame or pixel limits";
inline constexpr const char* kLayerLimitMessage = "Layer count or document pixel limit reached";
inline constexpr const char* kLayerIdentityLimitMessage = "Layer identity limit reached";

// 1..4096 per side, 1..16 layers and the pixel budget.
Result<void, std::string> check_canvas_geometry(uint64_t width, uint64_t height, uint64_t layer_count);
// Whether one more plane fits beside `layer_count` existing ones.
Result<void, std::string> check_layer_capacity(uint64_t width, uint64_t height, uint64_t layer_count);

inline uint64_t tiles_per_row(uint64_t width) { return (width + kTileSize - 1) / kTileSize; }
inline uint64_t tiles_per_column(uint64_t height) { return (height + kTileSize - 1) / kTileSize; }

}  // namespace tavelu::engine
