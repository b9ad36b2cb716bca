#pragma once
// Stands in for the transform engine's call of the painting library's pixel
// transfer until it lands: mode 0 copies the rectangle of the source that
// starts at (x, y) into the whole destination, clipped by the selection
// coverage when one is given (source-sized); mode 1 places the whole source
// into the destination at (x, y), dropping what falls outside.

#include <cstdint>
#include <span>
#include <string>

#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

// Pixels and their size; rows are as wide as the plane.
struct TransferPlane {
  std::span<const std::uint32_t> pixels;
  std::uint64_t width = 0;
  std::uint64_t height = 0;
};

// "Painting DLL does not support pixel transfer" without the library or its
// entry, "Native pixel transfer failed" when the kernel refuses.
Result<void, std::string> transfer_pixels_native(const PaintingSession& session, std::uint32_t mode, std::int32_t x,
                                                 std::int32_t y, TransferPlane source, const std::uint8_t* selection,
                                                 std::span<std::uint32_t> destination, std::uint64_t destination_width,
                                                 std::uint64_t destination_height);

}  // namespace tavelu::application
