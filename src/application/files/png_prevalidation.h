#pragma once
// The walk over a PNG file's chunks that runs before any decoder allocates:
// structure, size and checksum limits, the image size and the pixel density.

#include <cstdint>
#include <optional>
#include <string>

#include "application/files/byte_source.h"
#include "common/result.h"
#include "engine/document/document_info.h"

namespace tavelu::application {

inline constexpr std::uint8_t kPngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

struct PngPrevalidation {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // From pHYs; none when the file has none.
  std::optional<engine::StoredDensity> density;
};

// Reads from the reader's position (the file's start) through IEND and one
// byte past it. Failures: code "png" (structure and limits), "image_size"
// (IHDR size outside 1..4096) or "io" (read errors, the end of the file
// before IEND).
Result<PngPrevalidation> prevalidate_png_stream(BufferedReader& reader);

// {"png", message}.
ActionError png_error(std::string message);

}  // namespace tavelu::application
