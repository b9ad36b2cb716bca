#include <cstring>
#include <string>
#include <vector>

#include "application/files/detail/stb_bmp_reader.h"
#include "application/files/image_decoders.h"
#include "application/files/image_limits.h"

namespace tavelu::application {

namespace {

constexpr std::size_t kInfoHeaderSize = 40;

std::uint32_t little_endian(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < width && at + i < bytes.size(); ++i) value |= std::uint32_t{bytes[at + i]} << (8 * i);
  return value;
}

// A 32-bit image without bit masks has an unused fourth byte, not alpha.
bool has_unused_fourth_byte(const std::vector<std::uint8_t>& file) {
  const std::uint32_t header_size = little_endian(file, 14, 4);
  if (header_size < kInfoHeaderSize) return false;
  return little_endian(file, 28, 2) == 32 && little_endian(file, 30, 4) == 0;
}

}  // namespace

Result<DecodedImage> decode_bmp_image(BufferedReader& reader) {
  // The file is read whole (the decoder works from memory), within the
  // decoder's budget.
  std::vector<std::uint8_t> file;
  std::size_t filled = 0;
  for (;;) {
    if (filled == file.size()) {
      if (file.size() > kMaxDecoderBytes) return fail(image_limit_error());
      file.resize(std::max<std::size_t>(64 * 1024, std::min<std::size_t>(file.size() * 2, kMaxDecoderBytes + 1)));
    }
    auto got = reader.read_some(std::span<std::uint8_t>(file).subspan(filled));
    if (!got.ok()) return fail(action_error_from_io_error(std::move(got).error()));
    if (*got == 0) break;
    filled += *got;
  }
  file.resize(filled);

  detail::StbBmpImage decoded;
  detail::decode_bmp_with_stb(file, kMaxDecoderBytes - file.size(), decoded);
  if (decoded.rgba == nullptr) {
    if (decoded.failure == "Very large image (corrupt?)") return fail(image_limit_error());
    return fail(image_error("BMP decoding failed: " + decoded.failure));
  }
  if (decoded.width <= 0 || decoded.height <= 0) return fail(image_error("BMP decoding failed: empty image"));
  const bool opaque = has_unused_fourth_byte(file);
  DecodedImage image;
  image.width = static_cast<std::uint32_t>(decoded.width);
  image.height = static_cast<std::uint32_t>(decoded.height);
  image.pixels.resize(std::size_t{image.width} * image.height);
  const std::uint8_t* rgba = decoded.rgba;
  for (std::uint32_t& word : image.pixels) {
    const std::uint32_t alpha = opaque ? 0xFFu : rgba[3];
    word = alpha << 24 | std::uint32_t{rgba[0]} << 16 | std::uint32_t{rgba[1]} << 8 | rgba[2];
    rgba += 4;
  }
  return image;
}

}  // namespace tavelu::application
