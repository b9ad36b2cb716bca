/*
 * Reads the arguments into a checked pixel size and document info, in stages. The record goes into
 * raw values first, then the resolution and background are checked, and last the two lengths are
 * converted with that resolution. Each failing stage returns at once through the same error
 * helper, so a caller sees one code with differing messages.
 */
#include "application/creation/new_document_parameters.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "common/json/record.h"
#include "common/json/tree_reader.h"
#include "engine/document/record_checks.h"
#include "engine/forms/document_info.h"
#include "engine/geometry/geometry_readers.h"
#include "engine/geometry/length_units.h"

namespace tavelu::application {

namespace {

namespace tree = json::tree;
using json::FieldRule;
using engine::LengthUnit;

// The position of a name here is the index the field switch below receives, and the rules pair
// with it entry by entry, so all three change together.
constexpr std::array<std::string_view, 5> fields = {"width", "height", "unit", "resolution_ppi", "background"};
constexpr std::array<FieldRule, 5> rules = {FieldRule::required, FieldRule::required, FieldRule::defaulted,
                                            FieldRule::defaulted, FieldRule::defaulted};
constexpr json::RecordShape shape{"NewDocumentParameters", fields, rules, json::UnknownKeys::refuse};

constexpr double default_resolution = 72.0;
constexpr double max_resolution = 2400.0;

// The values as read, with the defaults that stand for omitted fields. The resolution stays a
// double so that a fraction or an oversized number reaches the range check instead of being cut.
struct RawParameters {
  double width = 0.0;
  double height = 0.0;
  LengthUnit unit = LengthUnit::px;
  double resolution = default_resolution;
  bool resolution_given = false;
  std::string background = "transparent";
};

ActionError size_error(std::string message) { return make_action_error("invalid_document_size", std::move(message)); }

}  // namespace

Result<NewDocumentParameters> read_new_document_parameters(const json::Value& arguments) {
  // A null resolution is refused before the record is read, which gives it a message of its own.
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
      case 2: return engine::read_length_unit(value, raw.unit, error);
      case 3: raw.resolution_given = true; return tree::read_f64(value, raw.resolution, error);
      default: return tree::read_string(value, raw.background, error);
    }
  });
  if (!read) return fail(size_error(error.message()));

  // Comparing with the truncated value refuses 72.5, and the range makes the later cast to an
  // unsigned integer exact.
  if (!std::isfinite(raw.resolution) || std::trunc(raw.resolution) != raw.resolution || raw.resolution < 1.0 ||
      raw.resolution > max_resolution)
    return fail(size_error("Resolution must be an integer between 1 and 2400 PPI"));
  auto background = engine::parse_initial_background(raw.background);
  if (!background.ok()) return fail(size_error(std::move(background).error()));

  NewDocumentParameters parameters;
  parameters.info.resolution_ppi = static_cast<std::uint32_t>(raw.resolution);
  // A physical unit makes the resolution explicit even when it was omitted: 2 inches alone gives
  // 72 and true, 100 px alone gives 72 and false.
  parameters.info.resolution_explicit = raw.unit != LengthUnit::px || raw.resolution_given;
  parameters.info.initial_background = *background;
  auto valid = engine::validate_document_info(parameters.info);
  if (!valid.ok()) return fail(size_error(std::move(valid).error()));

  // The resolution is known and positive here, so it converts either axis.
  auto width = engine::convert_length_to_pixels(raw.unit, raw.resolution, raw.width);
  if (!width.ok()) return fail(size_error(std::move(width).error()));
  auto height = engine::convert_length_to_pixels(raw.unit, raw.resolution, raw.height);
  if (!height.ok()) return fail(size_error(std::move(height).error()));
  parameters.width = *width;
  parameters.height = *height;
  return parameters;
}

}  // namespace tavelu::application
