#pragma once
// Stand-in for the output size planner of PNG export and canvas snapshots:
// the output is always the document's own size, at its own density. Output
// sizes, scales and resolutions of their own are refused until the planner
// that reads them (and the resampling it needs) replaces this file.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "common/json/json.h"
#include "common/result.h"
#include "engine/document/document_info.h"

namespace tavelu::application {

struct PaintingSession;

enum class ImageResampleMethod : std::uint8_t { nearest = 0, bilinear = 1, area = 2 };

struct ExportOutputSize {
  std::uint64_t source_width = 0;
  std::uint64_t source_height = 0;
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  engine::DocumentInfo info;
  ImageResampleMethod method = ImageResampleMethod::area;

  bool identity() const { return width == source_width && height == source_height; }
};

// Code "invalid_export_size" for a bad source or document info, or arguments
// that are not an object; "not_implemented" for a size or resolution.
Result<ExportOutputSize> read_export_output_size(std::uint64_t width, std::uint64_t height,
                                                 const engine::DocumentInfo& info, const json::Value& arguments);

// The plan report: sizes, method, identity, the output document info, the
// estimated bytes (width * height * 4), revision and drawing flag.
json::Value estimate_output_bytes(const ExportOutputSize& plan, std::uint64_t revision, bool drawing);

std::string_view resample_method_name(ImageResampleMethod method);

// The composite at the plan's size; code "export_resample" on failure.
Result<std::vector<std::uint32_t>> resample_export_pixels(const PaintingSession& session, const ExportOutputSize& plan,
                                                          std::span<const std::uint32_t> composite);

}  // namespace tavelu::application
