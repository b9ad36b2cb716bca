#pragma once
// The pixel size and density of an exported or snapshot image: the
// document's own, a percentage of it, or a width and/or height in a unit
// with the aspect lock; optionally at a resolution of its own.

#include <cstdint>
#include <string>

#include "common/json/json.h"
#include "common/result.h"
#include "engine/document/document_info.h"
#include "engine/geometry/length_units.h"

namespace tavelu::engine {

struct ExportOutputSize {
  uint64_t source_width = 0;
  uint64_t source_height = 0;
  uint64_t width = 0;
  uint64_t height = 0;
  DocumentInfo info;  // of the output
  ImageResampleMethod method = ImageResampleMethod::area;

  bool identity() const { return width == source_width && height == source_height; }
};

// The object {width, height, unit, lock_aspect, scale, method,
// resolution_ppi}; "path" is ignored, anything else refused.
Result<ExportOutputSize, std::string> plan_export_output_size(uint64_t source_width, uint64_t source_height,
                                                              const DocumentInfo& info, const json::Value& arguments);

}  // namespace tavelu::engine
