/*
 * Tells an image's format from its leading bytes and builds the errors the image readers share.
 */
#include "application/files/image_decoders.h"

#include <cstring>
#include <string>

#include "application/files/image_limits.h"
#include "application/files/png_prevalidation.h"

namespace tavelu::application {

// Each test checks the length first, so an empty or short head is never read past its end and
// yields nullopt when nothing matches.
std::optional<ImageFormat> recognize_image_format(std::span<const std::uint8_t> head) {
  if (head.size() >= sizeof kPngSignature && std::memcmp(head.data(), kPngSignature, sizeof kPngSignature) == 0)
    return ImageFormat::png;
  if (head.size() >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return ImageFormat::jpeg;
  if (head.size() >= 2 && head[0] == 'B' && head[1] == 'M') return ImageFormat::bmp;
  return std::nullopt;
}

ActionError image_error(std::string message) { return make_action_error("image", std::move(message)); }

ActionError image_limit_error() { return image_limit_error(kMaxDecoderBytes); }

ActionError image_limit_error(std::uint64_t decoder_bytes) {
  // The shift turns bytes into whole MiB, rounding down: the default of 1 << 28 bytes prints as
  // 256.
  return image_error("Image exceeds the decoder limits of 4096 x 4096 pixels and " +
                     std::to_string(decoder_bytes >> 20) + " MiB");
}

}  // namespace tavelu::application
