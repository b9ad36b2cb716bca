#pragma once
// The image readers of import: PNG (libpng), JPEG (libjpeg-turbo) and BMP
// (our own), each decoding to straight 8-bit RGBA as layer words
// (A<<24 | R<<16 | G<<8 | B) under the decoder limits: 4096 pixels per side
// and 256 MiB of decoder memory, checked before the image is allocated.
//
// Failures of the data are code "image" with the reader's message; a failed
// read of the source is code "io".

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "application/files/byte_source.h"
#include "common/result.h"

namespace tavelu::application {

enum class ImageFormat : std::uint8_t { png, jpeg, bmp };

// Told from the first bytes of the file (fewer than 8 when it is shorter).
std::optional<ImageFormat> recognize_image_format(std::span<const std::uint8_t> head);

struct ImageSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Called once, when the size is known and within the limits: where the
// width * height words go, row by row from the top. The decoders write
// straight into it, so a document's plane receives the image without a copy.
using ImageTarget = std::function<std::span<std::uint32_t>(ImageSize size)>;

// Each reads the whole image from the reader's position (the file's start).
Result<ImageSize> decode_png_image(BufferedReader& reader, const ImageTarget& target);
Result<ImageSize> decode_jpeg_image(BufferedReader& reader, const ImageTarget& target);
Result<ImageSize> decode_bmp_image(BufferedReader& reader, const ImageTarget& target);

// {"image", message}.
ActionError image_error(std::string message);
// The decoder limit on either side, or on the memory a decoding takes
// (`decoder_bytes`; the import's own by default).
ActionError image_limit_error();
ActionError image_limit_error(std::uint64_t decoder_bytes);

}  // namespace tavelu::application
