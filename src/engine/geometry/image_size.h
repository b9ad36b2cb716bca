#pragma once
// The image size request (a width and/or height in a unit, the aspect lock
// and the resampling method) and its plan: the whole document scaled to a
// new pixel size, checked against the limits, its resolution kept.

#include <cstdint>
#include <optional>
#include <string>

#include "common/json/json.h"
#include "common/result.h"
#include "engine/document/document_info.h"
#include "engine/geometry/length_units.h"

namespace tavelu::engine {

struct Document;

struct ImageSizeParameters {
  std::optional<double> width;
  std::optional<double> height;
  LengthUnit unit = LengthUnit::px;
  bool lock_aspect = true;
  ImageResampleMethod method = ImageResampleMethod::bilinear;
};

// The object {width, height, unit, lock_aspect, method} (or the array of
// the five); unknown keys and null sizes refused, the sizes checked on
// their own (positive, at most 10^9 units; whole pixels 1..4096 in "px").
Result<ImageSizeParameters, std::string> read_image_size_parameters(const json::Value& arguments);

struct ImageResizePlan {
  uint64_t source_width = 0;
  uint64_t source_height = 0;
  uint64_t width = 0;
  uint64_t height = 0;
  uint64_t layer_count = 0;
  uint64_t selection_count = 0;  // present planes of current and previous
  uint64_t raster_mask_count = 0;
  uint64_t effect_mask_count = 0;  // masks with a feather or a density below full
  DocumentInfo info;               // the document's, unchanged
  ImageResampleMethod method = ImageResampleMethod::bilinear;

  bool identity() const { return width == source_width && height == source_height; }
};

// Sizes converted with the document's density, the aspect lock applied and
// the pixel and mask budgets checked. Reads the document only.
Result<ImageResizePlan, std::string> plan_image_resize(const Document& document, const ImageSizeParameters& parameters);

// Selection planes present, and raster masks whose effects change coverage.
uint64_t present_selection_count(const Document& document);
uint64_t effect_mask_count(const Document& document);

}  // namespace tavelu::engine
