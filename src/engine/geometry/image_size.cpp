/*
 * Reads an image size request and turns it into a checked plan, in two stages. The first looks at
 * the arguments alone: their shape, the aspect lock rule and the range of each given size. The
 * second needs the document: it converts lengths to pixels with the document's density, derives
 * the side left out, and tests the result against the limits before filling the plan. No kernel
 * runs here.
 */
#include "engine/geometry/image_size.h"

#include <array>
#include <cmath>

#include "common/json/tree_reader.h"
#include "common/text_key.h"
#include "engine/document/document.h"
#include "engine/document/document_limits.h"
#include "engine/document/record_checks.h"
#include "engine/geometry/canvas_geometry_plan.h"
#include "engine/geometry/geometry_readers.h"

namespace tavelu::engine {

namespace {

namespace tree = json::tree;
using json::FieldRule;

// The position in this list is the field number in the read_record switch and the index into
// rules, so all three must change together.
constexpr std::array<std::string_view, 5> fields = {"width", "height", "unit", "lock_aspect", "method"};
constexpr std::array<FieldRule, 5> rules = {FieldRule::optional, FieldRule::optional, FieldRule::defaulted,
                                            FieldRule::defaulted, FieldRule::defaulted};
constexpr json::RecordShape shape{"ImageSizeParameters", fields, rules, json::UnknownKeys::refuse};

constexpr double max_units = 1000000000.0;

// The whole-number and side limits apply here to pixels only, because other units have no pixel
// size until a density is known: 5000 px is refused now, while 5000 mm goes on to the conversion.
Result<void, std::string> check_given_size(const ImageSizeParameters& parameters, double value) {
  if (!std::isfinite(value) || value <= 0.0 || value > max_units)
    return fail(std::string("Image dimensions must be positive and no more than 1000000000 units"));
  if (parameters.unit != LengthUnit::px) return {};
  if (std::trunc(value) != value) return fail(std::string(kPixelDimensionsIntegers));
  if (value < 1.0 || value > static_cast<double>(kMaxSide)) return fail(std::string(kDerivedDimensionsRange));
  return {};
}

}  // namespace

Result<ImageSizeParameters, std::string> read_image_size_parameters(const json::Value& arguments) {
  if (arguments.is_object()) {
    // Has to run before the record is read, since read_optional_f64 takes null as absent and the
    // two cases could not be told apart afterwards.
    for (const char* key : {"width", "height"}) {
      const auto found = arguments.find(key);
      if (found != arguments.end() && found->is_null()) return fail(std::string("Image dimensions cannot be null"));
    }
  }
  ImageSizeParameters parameters;
  json::Error error;
  const bool read = tree::read_record(arguments, shape, error, [&](size_t field, const json::Value& value) {
    switch (field) {
      case 0: return read_optional_f64(value, parameters.width, error);
      case 1: return read_optional_f64(value, parameters.height, error);
      case 2: return read_length_unit(value, parameters.unit, error);
      case 3: return tree::read_bool(value, parameters.lock_aspect, error);
      default: return read_resample_method(value, parameters.method, error);
    }
  });
  if (!read) return fail(error.description);
  // The lock must be on exactly when one side is given. A width of 800 and a height of 600 without
  // lock_aspect are refused, because the lock defaults to true.
  if (parameters.lock_aspect != (parameters.width.has_value() != parameters.height.has_value()))
    return fail(std::string(kAspectLockMessage));
  for (const std::optional<double>& given : {parameters.width, parameters.height})
    if (given) TAVELU_TRY(check_given_size(parameters, *given));
  return parameters;
}

uint64_t present_selection_count(const Document& document) {
  return (document.selection.current ? 1u : 0u) + (document.selection.previous ? 1u : 0u);
}

// A mask with feather 0 and density 255 is not counted; a change in either one is enough to count
// it, and both together still count once.
uint64_t effect_mask_count(const Document& document) {
  uint64_t count = 0;
  for (const MaskMetadata& item : document.masks.state.items)
    if (item.feather_radius_px != 0 || item.density != 255) ++count;
  return count;
}

Result<ImageResizePlan, std::string> plan_image_resize(const Document& document, const ImageSizeParameters& parameters) {
  const uint64_t layers = document.layers.rasters.size();
  // Also keeps zero sides away from derive_locked_dimensions, which divides by the source width or
  // height.
  if (document.width < 1 || document.width > kMaxSide || document.height < 1 || document.height > kMaxSide ||
      layers < 1 || layers > kMaxRasterLayers)
    return fail(std::string("Invalid image source dimensions or layer count"));
  TAVELU_TRY(validate_document_info(document.document_info));
  // An unknown density is no error yet: it fails the conversion only for a physical unit, so pixel
  // sizes still work. Width uses the x density and height the y density.
  const std::optional<AxisDensity> density = physical_density(document.document_info);
  std::optional<uint64_t> width;
  std::optional<uint64_t> height;
  if (parameters.width) {
    auto converted = convert_length_to_pixels(parameters.unit, density ? std::optional(density->x) : std::nullopt,
                                              *parameters.width);
    if (!converted.ok()) return fail(std::move(converted).error());
    width = *converted;
  }
  if (parameters.height) {
    auto converted = convert_length_to_pixels(parameters.unit, density ? std::optional(density->y) : std::nullopt,
                                              *parameters.height);
    if (!converted.ok()) return fail(std::move(converted).error());
    height = *converted;
  }
  auto size = derive_locked_dimensions(document.width, document.height, width, height, parameters.lock_aspect);
  if (!size.ok()) return fail(std::move(size).error());
  const auto [target_width, target_height] = *size;
  // The budget covers all layers together: 4096 by 4096 with 3 layers counts as 50331648 pixels.
  // Both sides are already within the side limit, which keeps the product small enough for 64
  // bits.
  if (target_width * target_height * layers > kPixelBudget)
    return fail(std::string(tr_key("Image size exceeds document pixel budget")));
  TAVELU_TRY(check_canvas_geometry_limits(document.masks.state.items.size(), layers, target_width, target_height));

  ImageResizePlan plan;
  plan.source_width = document.width;
  plan.source_height = document.height;
  plan.width = target_width;
  plan.height = target_height;
  plan.layer_count = layers;
  plan.selection_count = present_selection_count(document);
  plan.raster_mask_count = document.masks.state.items.size();
  plan.effect_mask_count = effect_mask_count(document);
  plan.info = document.document_info;
  plan.method = parameters.method;
  return plan;
}

}  // namespace tavelu::engine
