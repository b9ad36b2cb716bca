// The PNG pre-validator over any bytes: whatever it accepts has a size of
// 1..4096 per side, a density within its range, and ends right after IEND;
// read whole or in pieces, it gives the same answer.
#include <cstddef>
#include <cstdint>
#include <span>

#include "application/files/png_prevalidation.h"
#include "image_sources.h"
#include "input.h"

namespace {

using namespace tavelu;
using fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  application::MemoryByteSource whole(bytes);
  application::BufferedReader whole_reader(whole);
  const auto checked = application::prevalidate_png_stream(whole_reader);

  fuzz::TrickleSource pieces(bytes, size > 0 ? data[size - 1] : 0);
  application::BufferedReader pieces_reader(pieces);
  const auto again = application::prevalidate_png_stream(pieces_reader);
  check(checked.ok() == again.ok(), "the verdict does not depend on how the bytes arrive");
  if (!checked.ok()) {
    check(checked.error() == again.error(), "a refusal does not depend on how the bytes arrive");
    return 0;
  }
  const application::PngPrevalidation& result = checked.value();
  check(result.width >= 1 && result.width <= 4096 && result.height >= 1 && result.height <= 4096,
        "an accepted PNG is 1..4096 pixels per side");
  check(!result.density || (result.density->xppu <= 2147483647u && result.density->yppu <= 2147483647u),
        "an accepted density is within the signed 32-bit range");
  check(size >= 8 + 25 + 12 + 12 && std::memcmp(data + size - 8, "IEND", 4) == 0,
        "an accepted PNG ends with its IEND chunk");
  check(again.value().width == result.width && again.value().height == result.height &&
            again.value().density == result.density,
        "the result does not depend on how the bytes arrive");
  return 0;
}
