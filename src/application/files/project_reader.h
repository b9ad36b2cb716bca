#pragma once
// Reading a native project file into a new document, with the replay
// archive it embeds. The file's size is checked against its header before
// any layer plane is allocated, so a cut-short or padded file fails before
// its pixels are read.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "application/files/byte_source.h"
#include "common/result.h"
#include "engine/document/document.h"

namespace tavelu::application {

// A document read from a file, with the replay archive a project embeds
// (none for images, versions 1 and 2, and a replay length of 0).
struct OpenedDocument {
  engine::Document document;
  std::optional<std::vector<std::uint8_t>> saved_replay;
};

// Code "io": the read error ("failed to fill whole buffer" for a file that
// ends early), "Invalid or oversized raster mask project payload" for
// anything wrong in the mask section, else "Invalid or oversized Tavelu
// project". The document starts with no unsaved changes.
Result<OpenedDocument> read_native_project(const std::filesystem::path& path);
// The same from any source holding `size` bytes.
Result<OpenedDocument> read_native_project(ByteSource& source, std::uint64_t size);

}  // namespace tavelu::application
