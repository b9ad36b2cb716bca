#include "desktop/panels/layers/thumbnails.h"

#include "engine/document/document.h"

namespace tavelu::desktop {

ThumbnailCells layer_thumbnail_cells(const engine::Document& document, std::uint64_t position) {
  ThumbnailCells cells{};
  const std::uint64_t width = document.width;
  const std::uint64_t height = document.height;
  if (width == 0 || height == 0 || position >= document.layers.rasters.size()) return cells;
  const std::vector<std::uint32_t>& pixels = document.layers.rasters[position].pixels;
  if (pixels.size() < width * height) return cells;
  for (std::uint64_t r = 0; r < thumbnail_side; ++r)
    for (std::uint64_t c = 0; c < thumbnail_side; ++c)
      cells[r * thumbnail_side + c] = pixels[(r * height / thumbnail_side) * width + c * width / thumbnail_side];
  return cells;
}

}  // namespace tavelu::desktop
