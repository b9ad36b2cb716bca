// The native project reader over any bytes: an accepted project is a
// document of 1..4096 pixels per side and 1..16 layers of width x height
// words with a record each, sound masks and no unsaved changes, whose
// embedded replay is absent or not empty (a version 3 file's may be empty,
// for the head check to refuse); whole or in pieces the source gives the
// same document or the same refusal.
#include <cstddef>
#include <cstdint>
#include <span>

#include "application/files/project_reader.h"
#include "engine/composition/state_validation.h"
#include "image_sources.h"
#include "input.h"

namespace {

using namespace tavelu;
using fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  application::MemoryByteSource whole(bytes);
  const auto read = application::read_native_project(whole, size);
  fuzz::TrickleSource pieces(bytes, size > 0 ? data[size / 2] : 0);
  const auto again = application::read_native_project(pieces, size);
  check(read.ok() == again.ok(), "the verdict does not depend on how the bytes arrive");
  if (!read.ok()) {
    check(read.error() == again.error(), "a refusal does not depend on how the bytes arrive");
    check(read.error().code == "io", "every refusal of a project is an I/O error");
    return 0;
  }
  const engine::Document& document = read.value().document;
  check(document.width >= 1 && document.width <= 4096 && document.height >= 1 && document.height <= 4096,
        "a project is 1..4096 pixels per side");
  const auto& rasters = document.layers.rasters;
  check(!rasters.empty() && rasters.size() <= 16 && rasters.size() == document.layers.records.size(),
        "a project holds 1..16 layers, each with its record");
  for (const engine::Raster& raster : rasters)
    check(raster.pixels.size() == document.pixel_count() && raster.visible <= 1,
          "a layer is width x height words, visible or not");
  check(document.layers.active < rasters.size(), "the active layer exists");
  check(engine::validate_mask_state(document).ok(), "an opened project's masks are sound");
  check(!document.modified, "a project opens without unsaved changes");
  const auto& replay = read.value().saved_replay;
  const bool version_3 = size >= 8 && data[7] == '3';
  check(!replay || !replay->empty() || version_3, "a version 4 replay of no bytes is no replay");
  check(replay == again.value().saved_replay &&
            again.value().document.layers.rasters == rasters &&
            again.value().document.masks.planes == document.masks.planes,
        "the document does not depend on how the bytes arrive");
  return 0;
}
