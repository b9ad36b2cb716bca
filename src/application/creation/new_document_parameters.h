#pragma once
// The arguments of a new document: its size in pixels, millimetres or
// inches, its resolution and its background, read into a pixel size and the
// new document's info.

#include <cstdint>

#include "common/json/json.h"
#include "common/result.h"
#include "engine/document/document_info.h"

namespace tavelu::application {

struct NewDocumentParameters {
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  engine::DocumentInfo info;
};

// The object {width, height, unit, resolution_ppi, background} (or the array
// of the five values); every failure has the code "invalid_document_size".
Result<NewDocumentParameters> read_new_document_parameters(const json::Value& arguments);

}  // namespace tavelu::application
