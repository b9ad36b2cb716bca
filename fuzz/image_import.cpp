// Image import (PNG, JPEG, BMP) over any bytes: an accepted image is a
// one-layer document of 1..4096 pixels per side with unsaved changes, and
// whole or in pieces the source gives the same document or the same
// refusal.
#include <cstddef>
#include <cstdint>
#include <span>

#include "application/files/image_import.h"
#include "image_sources.h"
#include "input.h"

namespace {

using namespace tavelu;
using fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  application::MemoryByteSource whole(bytes);
  const auto imported = application::import_image(whole);
  fuzz::TrickleSource pieces(bytes, size > 0 ? data[size / 2] : 0);
  const auto again = application::import_image(pieces);
  check(imported.ok() == again.ok(), "the verdict does not depend on how the bytes arrive");
  if (!imported.ok()) {
    check(imported.error().code == again.error().code, "a refusal does not depend on how the bytes arrive");
    return 0;
  }
  const engine::Document& document = imported.value();
  check(document.width >= 1 && document.width <= 4096 && document.height >= 1 && document.height <= 4096,
        "an imported image is 1..4096 pixels per side");
  check(document.layers.rasters.size() == 1 && document.layers.rasters[0].pixels.size() == document.pixel_count(),
        "an imported image is one layer of width x height words");
  check(document.modified, "an imported image starts with unsaved changes");
  check(again.value().layers.rasters[0].pixels == document.layers.rasters[0].pixels,
        "the pixels do not depend on how the bytes arrive");
  return 0;
}
