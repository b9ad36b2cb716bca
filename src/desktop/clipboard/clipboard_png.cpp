/*
 * Converts clipboard images between 32-bit pixels and PNG bytes by calling the application's file
 * encoder and decoder. Decoding reads the same bytes twice, first to validate the chunks and then
 * to produce pixels. Failures come back as plain text.
 */
#include "desktop/clipboard/clipboard_png.h"

#include <optional>
#include <utility>

#include "application/files/byte_source.h"
#include "application/files/image_decoders.h"
#include "application/files/png_encoder.h"
#include "application/files/png_prevalidation.h"

namespace tavelu::desktop {

Result<std::vector<std::uint8_t>, std::string> ClipboardPng::encode(std::span<const std::uint32_t> pixels,
                                                                    std::uint32_t width, std::uint32_t height) {
  // No density is passed, since the clipboard interface supplies only pixels and a size.
  auto png = application::encode_png_with_density(width, height, pixels, std::nullopt);
  if (!png.ok()) return fail(std::move(png).error().message);
  return std::move(png).value();
}

Result<windowing::ClipboardImage, std::string> ClipboardPng::decode(std::span<const std::uint8_t> png) {
  application::MemoryByteSource source(png);
  application::BufferedReader reader(source);
  // The decoder trusts the chunk walk for structure and checksums.
  if (auto walked = application::prevalidate_png_stream(reader); !walked.ok())
    return fail(std::move(walked).error().message);
  // Validation has moved the reader through the stream, so the decoder needs it back at the start.
  if (auto rewound = reader.rewind(); !rewound.ok()) return fail(std::move(rewound).error().text);
  windowing::ClipboardImage image;
  // The decoder calls back with the size, and the pixels are allocated then. It writes through the
  // returned span, so the vector must not be resized while decoding runs.
  auto decoded = application::decode_png_image(reader, [&](application::ImageSize size) {
    image.width = size.width;
    image.height = size.height;
    image.pixels.assign(std::size_t{size.width} * size.height, 0);
    return std::span<std::uint32_t>(image.pixels);
  });
  if (!decoded.ok()) return fail(std::move(decoded).error().message);
  return image;
}

}  // namespace tavelu::desktop
