#pragma once
// The image readers of import: PNG (libpng), JPEG (libjpeg-turbo) and BMP
// (stb_image), each decoding to straight 8-bit RGBA as layer words
// (A<<24 | R<<16 | G<<8 | B) under the decoder limits: 4096 pixels per side
// and 256 MiB of decoder memory, checked before the image is allocated.
//
// Failures of the data are code "image" with the reader's message; a failed
// read of the source is code "io".

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "application/files/byte_source.h"
#include "common/result.h"

namespace tavelu::application {

enum class ImageFormat : std::uint8_t { png, jpeg, bmp };

// Told from the first bytes of the file (fewer than 8 when it is shorter).
std::optional<ImageFormat> recognize_image_format(std::span<const std::uint8_t> head);

struct DecodedImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint32_t> pixels;  // width * height, row by row from the top
};

// Each reads the whole image from the reader's position (the file's start).
Result<DecodedImage> decode_png_image(BufferedReader& reader);
Result<DecodedImage> decode_jpeg_image(BufferedReader& reader);
Result<DecodedImage> decode_bmp_image(BufferedReader& reader);

// {"image", message}.
ActionError image_error(std::string message);
// The decoder limit on either side.
ActionError image_limit_error();

}  // namespace tavelu::application
