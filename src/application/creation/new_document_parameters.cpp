#include "application/creation/new_document_parameters.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "common/json/record.h"
#include "common/json/tree_reader.h"
#include "engine/document/document_limits.h"
#include "engine/document/record_checks.h"
#include "engine/forms/document_info.h"

namespace tavelu::application {

namespace {

namespace tree = json::tree;
using json::FieldRule;

enum class LengthUnit : std::uint8_t { px = 0, mm = 1, in = 2 };

constexpr std::array<std::string_view, 3> unit_names = {"px", "mm", "in"};
constexpr std::array<std::string_view, 5> fields = {"width", "height", "unit", "resolution_ppi", "background"};
constexpr std::array<FieldRule, 5> rules = {FieldRule::required, FieldRule::required, FieldRule::defaulted,
                                            FieldRule::defaulted, FieldRule::defaulted};
constexpr json::RecordShape shape{"NewDocumentParameters", fields, rules, json::UnknownKeys::refuse};

constexpr double default_resolution = 72.0;
constexpr double max_resolution = 2400.0;
constexpr double millimetres_per_inch = 25.4;

struct RawParameters {
  double width = 0.0;
  double height = 0.0;
  LengthUnit unit = LengthUnit::px;
  double resolution = default_resolution;
  bool resolution_given = false;
  std::string background = "transparent";
};

ActionError size_error(std::string message) { return make_action_error("invalid_document_size", std::move(message)); }

Result<std::uint64_t, std::string> convert_dimension(LengthUnit unit, double value, double resolution) {
  if (!std::isfinite(value) || value <= 0.0) return fail(std::string("Dimensions must be finite and positive"));
  double pixels = value;
  switch (unit) {
    case LengthUnit::px:
      if (std::trunc(value) != value) return fail(std::string("Pixel dimensions must be integers"));
      break;
    case LengthUnit::mm: pixels = value / millimetres_per_inch * resolution; break;
    case LengthUnit::in: pixels = value * resolution; break;
  }
  if (!std::isfinite(pixels) || pixels == 0.0) return fail(std::string("Dimensions must be finite and positive"));
  const double rounded = std::round(pixels);
  if (rounded < 1.0 || rounded > static_cast<double>(engine::kMaxSide))
    return fail(std::string("Derived dimensions must be between 1 and 4096 pixels"));
  return static_cast<std::uint64_t>(rounded);
}

}  // namespace

Result<NewDocumentParameters> read_new_document_parameters(const json::Value& arguments) {
  if (arguments.is_object()) {
    const auto resolution = arguments.find("resolution_ppi");
    if (resolution != arguments.end() && resolution->is_null()) return fail(size_error("Resolution cannot be null"));
  }
  RawParameters raw;
  json::Error error;
  const bool read = tree::read_record(arguments, shape, error, [&](std::size_t field, const json::Value& value) {
    switch (field) {
      case 0: return tree::read_f64(value, raw.width, error);
      case 1: return tree::read_f64(value, raw.height, error);
      case 2: {
        std::size_t index = 0;
        if (!tree::read_variant(value, index, unit_names, error)) return false;
        raw.unit = static_cast<LengthUnit>(index);
        return true;
      }
      case 3: raw.resolution_given = true; return tree::read_f64(value, raw.resolution, error);
      default: return tree::read_string(value, raw.background, error);
    }
  });
  if (!read) return fail(size_error(error.message()));

  if (!std::isfinite(raw.resolution) || std::trunc(raw.resolution) != raw.resolution || raw.resolution < 1.0 ||
      raw.resolution > max_resolution)
    return fail(size_error("Resolution must be an integer between 1 and 2400 PPI"));
  auto background = engine::parse_initial_background(raw.background);
  if (!background.ok()) return fail(size_error(std::move(background).error()));

  NewDocumentParameters parameters;
  parameters.info.resolution_ppi = static_cast<std::uint32_t>(raw.resolution);
  parameters.info.resolution_explicit = raw.unit != LengthUnit::px || raw.resolution_given;
  parameters.info.initial_background = *background;
  auto valid = engine::validate_document_info(parameters.info);
  if (!valid.ok()) return fail(size_error(std::move(valid).error()));

  auto width = convert_dimension(raw.unit, raw.width, raw.resolution);
  if (!width.ok()) return fail(size_error(std::move(width).error()));
  auto height = convert_dimension(raw.unit, raw.height, raw.resolution);
  if (!height.ok()) return fail(size_error(std::move(height).error()));
  parameters.width = *width;
  parameters.height = *height;
  return parameters;
}

}  // namespace tavelu::application
