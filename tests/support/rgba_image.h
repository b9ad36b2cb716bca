#pragma once
// A picture for tests to look at: RGBA8 rows top down, read from an X
// window dump and written as PNG.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"

namespace tavelu::test {

struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;

  // The pixel at (x, y) as 0xRRGGBBAA.
  std::uint32_t pixel(std::uint32_t x, std::uint32_t y) const;
  // The rectangle (x, y, w, h) of this picture, clipped to it.
  RgbaImage crop(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h) const;
};

Result<void, std::string> write_png(const std::filesystem::path& path, const RgbaImage& image);
Result<RgbaImage, std::string> read_png(const std::filesystem::path& path);
// A dump of `xwd` in its usual form (32 bits a pixel, true colour).
Result<RgbaImage, std::string> read_xwd(std::span<const std::uint8_t> bytes);

}  // namespace tavelu::test
