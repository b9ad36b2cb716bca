#include "desktop/windows/replay/replay_preview.h"

#include <algorithm>

namespace tavelu::desktop {

namespace replay = engine::replay;

namespace {

constexpr std::uint64_t tile_side = 64;

std::uint8_t premultiplied(std::uint32_t channel, std::uint32_t alpha) {
  return static_cast<std::uint8_t>((channel * alpha + 127) / 255);
}

}  // namespace

ReplayPreviewSize replay_preview_size(std::uint64_t width, std::uint64_t height) {
  const std::uint64_t longer = std::max(width, height);
  if (longer <= replay_preview_side)
    return ReplayPreviewSize{static_cast<std::uint32_t>(std::max<std::uint64_t>(1, width)),
                             static_cast<std::uint32_t>(std::max<std::uint64_t>(1, height))};
  // ⌊side × 1024 ÷ longer⌋ in integers: no rounding of the factor.
  const auto reduced = [&](std::uint64_t side) {
    return static_cast<std::uint32_t>(std::max<std::uint64_t>(1, side * replay_preview_side / longer));
  };
  return ReplayPreviewSize{reduced(width), reduced(height)};
}

ReplayPreviewImage replay_preview_image(const replay::ReplayState& state) {
  const std::uint64_t width = state.metadata.width;
  const std::uint64_t height = state.metadata.height;
  ReplayPreviewImage image{replay_preview_size(width, height), {}};
  const std::uint64_t out_width = image.size.width;
  const std::uint64_t out_height = image.size.height;
  image.rgba.assign(out_width * out_height * 4, 0);
  if (width == 0 || height == 0 || state.composite == nullptr) return image;
  const replay::TilePlane& composite = *state.composite;
  const std::uint64_t columns = (width + tile_side - 1) / tile_side;
  // Per output column: its tile column and its place in a tile's row.
  struct Column {
    std::uint64_t tile = 0;
    std::uint64_t x = 0;
    std::uint64_t tile_width = 0;
  };
  std::vector<Column> map(out_width);
  for (std::uint64_t x = 0; x < out_width; ++x) {
    const std::uint64_t source_x = x * width / out_width;
    const std::uint64_t tile = source_x / tile_side;
    // Edge tiles are narrower: their rows are as long as they are wide.
    map[x] = Column{tile, source_x % tile_side, std::min(tile_side, width - tile * tile_side)};
  }
  for (std::uint64_t y = 0; y < out_height; ++y) {
    const std::uint64_t source_y = y * height / out_height;
    const std::uint64_t row_tiles = (source_y / tile_side) * columns;
    const std::uint64_t tile_y = source_y % tile_side;
    std::uint8_t* out = &image.rgba[y * out_width * 4];
    for (std::uint64_t x = 0; x < out_width; ++x, out += 4) {
      const Column& column = map[x];
      const std::uint64_t tile = row_tiles + column.tile;
      if (tile >= composite.size()) continue;
      const std::vector<std::uint32_t>* cell = composite.data[tile].get();
      if (cell == nullptr || cell->empty()) continue;
      const std::uint64_t k = tile_y * column.tile_width + column.x;
      if (cell->size() != 1 && k >= cell->size()) continue;
      const std::uint32_t word = cell->size() == 1 ? (*cell)[0] : (*cell)[k];
      const std::uint32_t alpha = word >> 24;
      out[0] = premultiplied((word >> 16) & 0xFF, alpha);
      out[1] = premultiplied((word >> 8) & 0xFF, alpha);
      out[2] = premultiplied(word & 0xFF, alpha);
      out[3] = static_cast<std::uint8_t>(alpha);
    }
  }
  return image;
}

}  // namespace tavelu::desktop
