/*
 * Settles the pixel size and density of an output image from the source size, the document info
 * and a JSON object of arguments. The arguments are read strictly into one struct, then a given
 * resolution is written to the output's info, since physical lengths are converted with the
 * density found there. After that a percentage scale decides the size, or else a width and/or
 * height, or else the source size stands. The first check that fails ends the planning with its
 * message.
 */
#include "engine/geometry/output_size.h"

#include <array>
#include <cmath>
#include <optional>

#include "common/json/tree_reader.h"
#include "engine/document/document_limits.h"
#include "engine/document/record_checks.h"
#include "engine/geometry/geometry_readers.h"

namespace tavelu::engine {

namespace {

namespace tree = json::tree;
using json::FieldRule;

// A name's position is also the index of its rule and the field number in the reading switch, so a
// change of order must be made in all three.
constexpr std::array<std::string_view, 7> fields = {"width", "height", "unit", "lock_aspect",
                                                    "scale", "method", "resolution_ppi"};
constexpr std::array<FieldRule, 7> rules = {FieldRule::optional,  FieldRule::optional,  FieldRule::defaulted,
                                            FieldRule::defaulted, FieldRule::optional,  FieldRule::defaulted,
                                            FieldRule::optional};
constexpr json::RecordShape shape{"OutputSizeParameters", fields, rules, json::UnknownKeys::refuse};

// At this limit a side of 1 pixel becomes 4096: 1 * 409600 / 100.
constexpr double max_scale_percent = 409600.0;
constexpr double max_resolution = 2400.0;

struct OutputArguments {
  std::optional<double> width;
  std::optional<double> height;
  LengthUnit unit = LengthUnit::px;
  bool lock_aspect = true;
  std::optional<double> scale;
  ImageResampleMethod method = ImageResampleMethod::area;
  std::optional<double> resolution;
};

Result<uint64_t, std::string> scaled_side(uint64_t source, double percent) {
  const double product = static_cast<double>(source) * percent / 100.0;
  if (product == 0.0 || std::isinf(product)) return fail(std::string(kDimensionsFinitePositive));
  const double rounded = std::round(product);
  if (rounded < 1.0 || rounded > static_cast<double>(kMaxSide)) return fail(std::string(kDerivedDimensionsRange));
  return static_cast<uint64_t>(rounded);
}

// A given length in pixels on its axis; absent stays absent.
Result<std::optional<uint64_t>, std::string> export_dimension(LengthUnit unit, std::optional<double> density,
                                                              std::optional<double> value) {
  if (!value) return std::optional<uint64_t>();
  auto pixels = convert_length_to_pixels(unit, density, *value);
  if (!pixels.ok()) return fail(std::move(pixels).error());
  return std::optional<uint64_t>(*pixels);
}

}  // namespace

Result<ExportOutputSize, std::string> plan_export_output_size(uint64_t source_width, uint64_t source_height,
                                                              const DocumentInfo& info, const json::Value& arguments) {
  if (source_width < 1 || source_width > kMaxSide || source_height < 1 || source_height > kMaxSide)
    return fail(std::string("Invalid output source dimensions"));
  TAVELU_TRY(validate_document_info(info));
  if (!arguments.is_object()) return fail(std::string("Output parameters must be an object"));
  // The shape refuses unknown keys, so "path" is taken out of a copy and the caller's object stays
  // as it was.
  json::Value sized = arguments;
  sized.erase("path");
  // An absent key is fine; an explicit null is refused here, before the record reader sees it.
  for (const char* key : {"width", "height", "scale", "resolution_ppi"}) {
    const auto found = sized.find(key);
    if (found != sized.end() && found->is_null())
      return fail(std::string("Output dimensions and resolution cannot be null"));
  }
  OutputArguments given;
  json::Error error;
  const bool read = tree::read_record(sized, shape, error, [&](size_t field, const json::Value& value) {
    switch (field) {
      case 0: return read_optional_f64(value, given.width, error);
      case 1: return read_optional_f64(value, given.height, error);
      case 2: return read_length_unit(value, given.unit, error);
      case 3: return tree::read_bool(value, given.lock_aspect, error);
      case 4: return read_optional_f64(value, given.scale, error);
      case 5: return read_resample_method(value, given.method, error);
      default: return read_optional_f64(value, given.resolution, error);
    }
  });
  if (!read) return fail(error.description);

  // Starts at the source size, which is what the last return gives when neither scale nor
  // dimensions are present.
  ExportOutputSize output{source_width, source_height, source_width, source_height, info, given.method};
  if (given.resolution) {
    const double ppi = *given.resolution;
    // Only whole numbers pass, so the cast below is exact: 300 is taken, 300.5 refused.
    if (!std::isfinite(ppi) || std::trunc(ppi) != ppi || ppi < 1.0 || ppi > max_resolution)
      return fail(std::string("Output resolution must be between 1 and 2400 PPI"));
    output.info.resolution_ppi = static_cast<uint32_t>(ppi);
    output.info.resolution_explicit = true;
    // The resolution counts only without a PNG density; one left in place would go on deciding how
    // millimetres and inches convert.
    output.info.png_density.reset();
  }
  if (given.scale) {
    // A unit of "px" written out equals the default and passes; the aspect lock is not looked at
    // for a scale.
    if (given.width || given.height || given.unit != LengthUnit::px)
      return fail(std::string("Percentage scale cannot be combined with dimensions or physical units"));
    const double percent = *given.scale;
    if (!std::isfinite(percent) || percent <= 0.0 || percent > max_scale_percent)
      return fail(std::string("Output scale must be positive and no more than 409600 percent"));
    auto width = scaled_side(source_width, percent);
    if (!width.ok()) return fail(std::move(width).error());
    auto height = scaled_side(source_height, percent);
    if (!height.ok()) return fail(std::move(height).error());
    output.width = *width;
    output.height = *height;
    return output;
  }
  if (given.width || given.height) {
    // Read from the output's info, not the document's, so a resolution given in the same call
    // counts: 2 inches at 300 PPI is 600 pixels.
    const std::optional<AxisDensity> density = physical_density(output.info);
    auto width = export_dimension(given.unit, density ? std::optional(density->x) : std::nullopt, given.width);
    if (!width.ok()) return fail(std::move(width).error());
    auto height = export_dimension(given.unit, density ? std::optional(density->y) : std::nullopt, given.height);
    if (!height.ok()) return fail(std::move(height).error());
    // An absent side is passed on as absent so that the lock can derive it: a 400 by 200 source
    // with width 100 gives 100 by 50.
    auto size = derive_locked_dimensions(source_width, source_height, *width, *height, given.lock_aspect);
    if (!size.ok()) return fail(std::move(size).error());
    output.width = size->first;
    output.height = size->second;
    return output;
  }
  // A physical unit with no length to convert is refused rather than ignored.
  if (given.unit != LengthUnit::px) return fail(std::string("Specify a dimension when using physical units"));
  return output;
}

}  // namespace tavelu::engine
