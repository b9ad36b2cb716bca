#pragma once
// The output size of PNG export and canvas snapshots: read from the
// action's arguments, reported with its byte estimate, and the merged
// image resampled to it through the painting library.

#include <cstdint>
#include <span>
#include <vector>

#include "common/json/json.h"
#include "common/result.h"
#include "engine/document/document_info.h"
#include "engine/geometry/output_size.h"

namespace tavelu::application {

struct PaintingSession;

using engine::ExportOutputSize;
using engine::ImageResampleMethod;
using engine::resample_method_name;

// Code "invalid_export_size".
Result<ExportOutputSize> read_export_output_size(std::uint64_t width, std::uint64_t height,
                                                 const engine::DocumentInfo& info, const json::Value& arguments);

// The plan report: sizes, method, identity, the output document info, the
// estimated bytes (width * height * 4), revision and drawing flag.
json::Value estimate_output_bytes(const ExportOutputSize& plan, std::uint64_t revision, bool drawing);

// The composite at the plan's size; code "export_resample" on failure.
Result<std::vector<std::uint32_t>> resample_export_pixels(const PaintingSession& session, const ExportOutputSize& plan,
                                                          std::span<const std::uint32_t> composite);

}  // namespace tavelu::application
