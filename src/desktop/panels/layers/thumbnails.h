#pragma once
// The pictures of the Layers panel rows: 16 × 16 samples of a layer's
// pixels (or a mask's bytes), taken where each cell starts. Sampling reads
// 256 pixels whatever the canvas size, so each frame samples afresh and a
// stroke shows in its layer's thumbnail in the next frame.

#include <array>
#include <cstdint>

namespace tavelu::engine {
struct Document;
}

namespace tavelu::desktop {

inline constexpr std::size_t thumbnail_side = 16;
// 0xAARRGGBB words, rows top down.
using ThumbnailCells = std::array<std::uint32_t, thumbnail_side * thumbnail_side>;

// Cell (c, r) is the pixel at (⌊c × width / 16⌋, ⌊r × height / 16⌋);
// all transparent for an empty canvas.
ThumbnailCells layer_thumbnail_cells(const engine::Document& document, std::uint64_t position);

}  // namespace tavelu::desktop
