// The BMP reader over any bytes: an accepted image asked for its pixels once,
// at the size it answers, 1..4096 per side, and wrote every one of them;
// whole or in pieces the source gives the same pixels or the same refusal.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "application/files/image_decoders.h"
#include "image_sources.h"
#include "input.h"

namespace {

using namespace tavelu;
using fuzz::check;

struct Decoded {
  Result<application::ImageSize> result;
  std::optional<application::ImageSize> asked;
  int asks = 0;
  std::vector<std::uint32_t> pixels;
};

// The pixels start as `blank`: two decodes with different blanks that agree
// wrote every pixel.
Decoded decode(application::ByteSource& source, std::uint32_t blank) {
  application::BufferedReader reader(source);
  Decoded out{application::ImageSize{}, std::nullopt, 0, {}};
  out.result = application::decode_bmp_image(reader, [&](application::ImageSize size) {
    ++out.asks;
    out.asked = size;
    out.pixels.assign(std::size_t{size.width} * size.height, blank);
    return std::span<std::uint32_t>(out.pixels);
  });
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  application::MemoryByteSource whole(bytes);
  const Decoded first = decode(whole, 0);
  fuzz::TrickleSource pieces(bytes, size > 0 ? data[size / 3] : 0);
  const Decoded again = decode(pieces, 0xFFFFFFFFu);
  check(first.result.ok() == again.result.ok(), "the verdict does not depend on how the bytes arrive");
  check(first.asks <= 1 && again.asks <= 1, "the image is asked for at most once");
  if (!first.result.ok()) {
    check(first.result.error() == again.result.error(), "a refusal does not depend on how the bytes arrive");
    return 0;
  }
  const application::ImageSize decoded = first.result.value();
  check(decoded.width >= 1 && decoded.width <= 4096 && decoded.height >= 1 && decoded.height <= 4096,
        "an accepted image is 1..4096 pixels per side");
  check(first.asks == 1 && first.asked->width == decoded.width && first.asked->height == decoded.height,
        "an accepted image asked for its pixels at its size");
  check(first.pixels == again.pixels, "every pixel is written, whatever way the bytes arrive");
  return 0;
}
