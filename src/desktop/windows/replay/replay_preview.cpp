#include "desktop/windows/replay/replay_preview.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tavelu::desktop {

namespace replay = engine::replay;

namespace {

constexpr std::uint64_t tile_side = 64;

// The RGBA bytes of an opaque word: red and blue change places.
inline std::uint32_t opaque_rgba(std::uint32_t word) {
  return (word & 0xFF00FF00u) | ((word >> 16) & 0xFFu) | ((word & 0xFFu) << 16);
}

// One recorded word (alpha in the top byte, then red, green, blue) as the
// RGBA bytes of a little-endian word, premultiplied ((c × a + 127) ÷ 255).
// Opaque and clear pixels, most of a picture, skip the arithmetic.
inline std::uint32_t premultiplied_rgba(std::uint32_t word) {
  const std::uint32_t alpha = word >> 24;
  if (alpha == 255) return opaque_rgba(word);
  if (alpha == 0) return 0;
  const std::uint32_t red = (((word >> 16) & 0xFFu) * alpha + 127) / 255;
  const std::uint32_t green = (((word >> 8) & 0xFFu) * alpha + 127) / 255;
  const std::uint32_t blue = ((word & 0xFFu) * alpha + 127) / 255;
  return red | green << 8 | blue << 16 | alpha << 24;
}

// The word's bytes from the lowest up: its own memory on a little-endian machine.
inline void store(std::uint8_t* out, std::uint32_t rgba) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &rgba, 4);
  } else {
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(rgba), static_cast<std::uint8_t>(rgba >> 8),
                                   static_cast<std::uint8_t>(rgba >> 16), static_cast<std::uint8_t>(rgba >> 24)};
    std::memcpy(out, bytes, 4);
  }
}

// One row of a tile's run (at most a tile's width): the words gathered,
// every pixel taken as opaque first (the common case, in whole vectors),
// then the few that are not done again.
inline void convert_run(const std::uint32_t* row, const std::uint8_t* columns, std::uint32_t count,
                        std::uint8_t* out) {
  std::uint32_t gathered[tile_side];
  std::uint32_t all = 0xFFFFFFFFu;
  for (std::uint32_t i = 0; i < count; ++i) {
    gathered[i] = row[columns[i]];
    all &= gathered[i];
  }
  for (std::uint32_t i = 0; i < count; ++i) store(out + std::size_t{i} * 4, opaque_rgba(gathered[i]));
  if ((all >> 24) == 0xFF) return;
  for (std::uint32_t i = 0; i < count; ++i)
    if ((gathered[i] >> 24) != 0xFF) store(out + std::size_t{i} * 4, premultiplied_rgba(gathered[i]));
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
  ReplayPreviewImage image;
  replay_preview_image(state, image);
  return image;
}

void replay_preview_image(const replay::ReplayState& state, ReplayPreviewImage& image) {
  const std::uint64_t width = state.metadata.width;
  const std::uint64_t height = state.metadata.height;
  image.size = replay_preview_size(width, height);
  const std::uint64_t out_width = image.size.width;
  const std::uint64_t out_height = image.size.height;
  image.rgba.resize(out_width * out_height * 4);
  if (width == 0 || height == 0 || state.composite == nullptr) {
    std::fill(image.rgba.begin(), image.rgba.end(), std::uint8_t{0});
    return;
  }
  const replay::TilePlane& composite = *state.composite;
  const std::uint64_t columns = (width + tile_side - 1) / tile_side;
  // The output columns that fall in each tile column are one run (the
  // source column grows with the output column): per tile column its first
  // output column (the next one's ends it), and per output column its place
  // in a tile's row.
  std::vector<std::uint32_t> run_start(columns + 1, static_cast<std::uint32_t>(out_width));
  std::vector<std::uint8_t> in_tile(out_width);
  for (std::uint64_t x = out_width; x-- > 0;) {
    const std::uint64_t source_x = x * width / out_width;
    run_start[source_x / tile_side] = static_cast<std::uint32_t>(x);
    in_tile[x] = static_cast<std::uint8_t>(source_x % tile_side);
  }
  for (std::uint64_t c = columns; c-- > 0;) run_start[c] = std::min(run_start[c], run_start[c + 1]);
  // The same for the rows; then tile by tile, so that each tile's memory
  // is read in one stretch.
  const std::uint64_t tile_rows = (height + tile_side - 1) / tile_side;
  std::vector<std::uint32_t> band_start(tile_rows + 1, static_cast<std::uint32_t>(out_height));
  std::vector<std::uint8_t> row_in_tile(out_height);
  for (std::uint64_t y = out_height; y-- > 0;) {
    const std::uint64_t source_y = y * height / out_height;
    band_start[source_y / tile_side] = static_cast<std::uint32_t>(y);
    row_in_tile[y] = static_cast<std::uint8_t>(source_y % tile_side);
  }
  for (std::uint64_t r = tile_rows; r-- > 0;) band_start[r] = std::min(band_start[r], band_start[r + 1]);
  const std::size_t stride = out_width * 4;
  for (std::uint64_t r = 0; r < tile_rows; ++r) {
    const std::uint32_t top = band_start[r];
    const std::uint32_t bottom = band_start[r + 1];
    if (top == bottom) continue;
    const std::uint64_t tile_height = std::min(tile_side, height - r * tile_side);
    for (std::uint64_t c = 0; c < columns; ++c) {
      const std::uint32_t first = run_start[c];
      const std::uint32_t end = run_start[c + 1];
      if (first == end) continue;
      const std::uint64_t tile = r * columns + c;
      const std::vector<std::uint32_t>* cell = tile < composite.data.size() ? composite.data[tile].get() : nullptr;
      // Edge tiles are narrower: their rows are as long as they are wide.
      const std::uint64_t tile_width = std::min(tile_side, width - c * tile_side);
      std::uint8_t* const corner = image.rgba.data() + std::size_t{top} * stride + std::size_t{first} * 4;
      const std::size_t run_bytes = std::size_t{end - first} * 4;
      if (cell != nullptr && cell->size() == 1) {
        const std::uint32_t rgba = premultiplied_rgba((*cell)[0]);
        for (std::uint32_t y = top; y < bottom; ++y) {
          std::uint8_t* out = corner + std::size_t{y - top} * stride;
          for (std::uint32_t x = first; x < end; ++x, out += 4) store(out, rgba);
        }
      } else if (cell != nullptr && cell->size() == tile_width * tile_height) {
        for (std::uint32_t y = top; y < bottom; ++y) {
          // The rows read are rows apart: ask for a later one's memory now.
          if (y + 4 < bottom) {
            const std::uint32_t* later = cell->data() + row_in_tile[y + 4] * tile_width;
            for (std::uint64_t word = 0; word < tile_width; word += 16) __builtin_prefetch(later + word);
          }
          convert_run(cell->data() + row_in_tile[y] * tile_width, &in_tile[first], end - first,
                      corner + std::size_t{y - top} * stride);
        }
      } else {
        for (std::uint32_t y = top; y < bottom; ++y)
          std::fill(corner + std::size_t{y - top} * stride, corner + std::size_t{y - top} * stride + run_bytes,
                    std::uint8_t{0});
      }
    }
  }
}

}  // namespace tavelu::desktop
