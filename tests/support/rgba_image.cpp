/*
 * Keeps pictures as one flat run of RGBA bytes, row after row without padding, and moves them in
 * and out of files. PNG goes through libpng's simplified API, while X window dumps are decoded by
 * hand into the same layout. Failures come back as text in the Result.
 */
#include "support/rgba_image.h"

#include <png.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <fstream>
#include <memory>

namespace tavelu::test {

std::uint32_t RgbaImage::pixel(std::uint32_t x, std::uint32_t y) const {
  // In a picture 10 wide, (3, 2) starts at byte (2 * 10 + 3) * 4 = 92. Widening y first keeps the
  // product from wrapping at 32 bits. The point must lie inside the picture.
  const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

RgbaImage RgbaImage::crop(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h) const {
  RgbaImage part;
  if (x >= width || y >= height) return part;
  // Compares with the room left rather than adding x + w, which could wrap: 50 asked for at x = 90
  // of 100 gives 10.
  part.width = std::min(w, width - x);
  part.height = std::min(h, height - y);
  part.rgba.resize(static_cast<std::size_t>(part.width) * part.height * 4);
  for (std::uint32_t row = 0; row < part.height; ++row) {
    const std::uint8_t* from = &rgba[((static_cast<std::size_t>(y) + row) * width + x) * 4];
    std::copy_n(from, static_cast<std::size_t>(part.width) * 4, &part.rgba[static_cast<std::size_t>(row) * part.width * 4]);
  }
  return part;
}

Result<void, std::string> write_png(const std::filesystem::path& path, const RgbaImage& image) {
  // libpng requires the struct zeroed and its version set before any call.
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = image.width;
  png.height = image.height;
  png.format = PNG_FORMAT_RGBA;
  // A row stride of 0 means tightly packed rows, as RgbaImage keeps them; a return of 0 is
  // failure, with the reason in `message`.
  if (png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr) == 0) {
    return fail(std::string("PNG not written: ") + png.message);
  }
  return {};
}

Result<RgbaImage, std::string> read_png(const std::filesystem::path& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return fail(std::string("PNG not read: ") + png.message);
  // Set between the two read calls, this makes libpng convert whatever the file holds to 8-bit
  // RGBA. PNG_IMAGE_SIZE depends on it, so it must come before the buffer is sized.
  png.format = PNG_FORMAT_RGBA;
  RgbaImage image{png.width, png.height, std::vector<std::uint8_t>(PNG_IMAGE_SIZE(png))};
  if (png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) == 0) {
    return fail(std::string("PNG not read: ") + png.message);
  }
  return image;
}

Result<RgbaImage, std::string> read_xwd(std::span<const std::uint8_t> bytes) {
  // The header is 25 big-endian 32-bit words.
  if (bytes.size() < 100) return fail(std::string("window dump too short"));
  const auto word = [&](std::size_t index) {
    const std::uint8_t* p = &bytes[index * 4];
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
  };
  const std::uint32_t header_size = word(0);
  const std::uint32_t width = word(4);
  const std::uint32_t height = word(5);
  const std::uint32_t byte_order = word(7);  // 0: least significant byte first
  const std::uint32_t bits_per_pixel = word(11);
  const std::uint32_t bytes_per_line = word(12);
  const std::uint32_t red_mask = word(14);
  const std::uint32_t green_mask = word(15);
  const std::uint32_t blue_mask = word(16);
  const std::uint32_t colours = word(19);
  // The upper bound also limits the buffer allocated below to 16384 * 16384 * 4 bytes, 1 GiB.
  if (width == 0 || height == 0 || width > 16384 || height > 16384) return fail(std::string("window dump empty"));
  // Pixels are packed at their own size; rows are `bytes_per_line` apart.
  const std::uint32_t pixel_bytes = bits_per_pixel / 8;
  // The depth is tested first, so the division never sees a pixel_bytes of 0.
  if ((bits_per_pixel != 24 && bits_per_pixel != 32) || bytes_per_line / pixel_bytes < width) {
    return fail(std::string("window dump not in true colour"));
  }
  // The header size includes the window's name, and 12-byte colour entries lie between it and the
  // pixels: 160 + 256 * 12 puts them at 3232.
  const std::size_t start = std::size_t{header_size} + std::size_t{colours} * 12;
  // Together with the row width check, this keeps every pixel read below inside `bytes`.
  if (bytes.size() < start + std::size_t{bytes_per_line} * height) {
    return fail(std::string("window dump cut short"));
  }
  const auto channel = [](std::uint32_t value, std::uint32_t mask) {
    // A zero mask has 32 trailing zeros, and shifting by that many bits is undefined.
    if (mask == 0) return std::uint8_t{0};
    // Value 0x123456 under mask 0xff0000 leaves 0x120000, shifted by 16 to 0x12.
    return static_cast<std::uint8_t>((value & mask) >> std::countr_zero(mask));
  };
  RgbaImage image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint8_t* p = &bytes[start + std::size_t{y} * bytes_per_line + std::size_t{x} * pixel_bytes];
      std::uint32_t value = 0;
      for (std::uint32_t i = 0; i < pixel_bytes; ++i) {
        // Takes the most significant byte first in either order: 56 34 12 00, stored least
        // significant first, becomes 0x00123456.
        const std::uint32_t byte = byte_order == 0 ? p[pixel_bytes - 1 - i] : p[i];
        value = (value << 8) | byte;
      }
      std::uint8_t* out = &image.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
      out[0] = channel(value, red_mask);
      out[1] = channel(value, green_mask);
      out[2] = channel(value, blue_mask);
      // The dump's padding byte is not alpha, so the pixel is made opaque.
      out[3] = 255;
    }
  }
  return image;
}

}  // namespace tavelu::test
