/*
 * Reads and checks the arguments of a canvas geometry operation in three steps.
 * bounded_frame_numbers first refuses nulls and turns the frame numbers into whole values, then
 * the record reader fills CanvasGeometryParameters field by field, and a last switch checks that
 * the fields fit the operation. No document is at hand, so whether a crop lies inside the canvas
 * is left to plan_canvas_geometry.
 */
#include "engine/geometry/canvas_geometry_parameters.h"

#include <algorithm>
#include <cmath>

#include "common/json/tree_reader.h"
#include "engine/document/document_limits.h"
#include "engine/geometry/geometry_readers.h"

namespace tavelu::engine {

namespace {

namespace tree = json::tree;
using json::FieldRule;

// A name's position is both its index in rules and its case number in the reader below, so the
// three must change together.
constexpr std::array<std::string_view, 6> fields = {"operation", "width", "height", "x", "y", "anchor"};
constexpr std::array<FieldRule, 6> rules = {FieldRule::required, FieldRule::optional, FieldRule::optional,
                                            FieldRule::optional, FieldRule::optional, FieldRule::optional};
constexpr json::RecordShape shape{"CanvasGeometryParameters", fields, rules, json::UnknownKeys::refuse};

constexpr std::array<std::string_view, 4> frame_numbers = {"width", "height", "x", "y"};

// A missing value fails both tests. A side may equal kMaxSide but not be 0; an edge may be 0 but
// has to stay below kMaxSide.
bool side_in_range(const std::optional<uint64_t>& value) { return value && *value >= 1 && *value <= kMaxSide; }
bool edge_in_range(const std::optional<uint64_t>& value) { return value && *value < kMaxSide; }

// The arguments with each frame number replaced by its whole value.
Result<json::Value, std::string> bounded_frame_numbers(const json::Value& arguments) {
  for (std::string_view key : {"width", "height", "x", "y", "anchor"}) {
    const auto found = arguments.find(key);
    if (found != arguments.end() && found->is_null()) return fail(std::string("Geometry parameters cannot be null"));
  }
  json::Value bounded = arguments;
  for (std::string_view key : frame_numbers) {
    const auto found = arguments.find(key);
    if (found == arguments.end()) continue;
    // A string or other non-number becomes NAN and so fails the isfinite test, sharing one message
    // with the other bad values.
    const double number = found->is_number() ? found->get<double>() : NAN;
    // 100.0 passes, while 100.5 fails because it truncates to 100. The range is tested before the
    // cast below, since converting a double that does not fit uint64_t is undefined.
    if (!std::isfinite(number) || number < 0.0 || number > static_cast<double>(kMaxSide) ||
        std::trunc(number) != number)
      return fail(std::string("Geometry dimensions and coordinates must be bounded integers"));
    bounded[std::string(key)] = static_cast<uint64_t>(number);
  }
  return bounded;
}

}  // namespace

Result<CanvasGeometryParameters, std::string> read_canvas_geometry_parameters(const json::Value& arguments) {
  json::Value bounded = arguments;
  // A value that is not an object goes on unchanged, leaving read_record to judge it.
  if (arguments.is_object()) {
    auto numbers = bounded_frame_numbers(arguments);
    if (!numbers.ok()) return fail(std::move(numbers).error());
    bounded = std::move(numbers).value();
  }
  CanvasGeometryParameters parameters;
  json::Error error;
  const bool read = tree::read_record(bounded, shape, error, [&](size_t field, const json::Value& value) {
    switch (field) {
      case 0: {
        size_t index = 0;
        if (!tree::read_variant(value, index, kCanvasGeometryOperationNames, error)) return false;
        // The index serves as the enum value, which holds while the name table and the enum keep
        // the same order.
        parameters.operation = static_cast<CanvasGeometryOperation>(index);
        return true;
      }
      case 1: return read_optional_u64(value, parameters.width, error);
      case 2: return read_optional_u64(value, parameters.height, error);
      case 3: return read_optional_u64(value, parameters.x, error);
      case 4: return read_optional_u64(value, parameters.y, error);
      default: {
        if (value.is_null()) return true;
        std::string anchor;
        if (!tree::read_string(value, anchor, error)) return false;
        parameters.anchor = std::move(anchor);
        return true;
      }
    }
  });
  if (!read) return fail(error.description);

  // Tests presence, not value: a rotate_180 with x 0 is refused just as one with x 5.
  const bool framed = parameters.width || parameters.height || parameters.x || parameters.y || parameters.anchor;
  switch (parameters.operation) {
    case CanvasGeometryOperation::resize:
      if (!side_in_range(parameters.width) || !side_in_range(parameters.height) || parameters.x || parameters.y)
        return fail(std::string("Resize requires width/height and accepts only an optional anchor"));
      if (parameters.anchor &&
          std::find(kCanvasAnchorNames.begin(), kCanvasAnchorNames.end(), *parameters.anchor) ==
              kCanvasAnchorNames.end())
        return fail(std::string("Unknown canvas anchor"));
      break;
    case CanvasGeometryOperation::crop:
      // All four numbers must be given, so a crop from the top left corner still has to state x 0
      // and y 0.
      if (!side_in_range(parameters.width) || !side_in_range(parameters.height) || !edge_in_range(parameters.x) ||
          !edge_in_range(parameters.y) || parameters.anchor)
        return fail(std::string("Crop requires x/y/width/height and does not take an anchor"));
      break;
    default:
      if (framed) return fail(std::string("Document rotations and flips take no frame parameters"));
  }
  return parameters;
}

}  // namespace tavelu::engine
