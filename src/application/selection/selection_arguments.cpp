/*
 * Reads the JSON arguments of the selection operations into plain values and the kernels' option
 * structs, without changing the document. Optional choices such as the mode fall back to a default
 * when they are missing or of another type, while sizes, radii and layer IDs outside their rules
 * are refused. Numbers are range-checked as doubles before they are cast to integers. The early
 * check of a shape uses the same reader as the operation itself, so both refuse the same input.
 */
#include "application/selection/selection_arguments.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "application/workbench/sampling_state.h"
#include "engine/document/document_limits.h"
#include "engine/edits/candidate_layers.h"

namespace tavelu::application {

namespace {

using Op = Operation;

// The position is the code handed to the kernels: "replace" is 0, "add" 1, "subtract" 2,
// "intersect" 3. The order must keep matching the library's mode constants.
constexpr std::string_view mode_names[] = {"replace", "add", "subtract", "intersect"};
// The refusal texts below spell out this limit and the tolerance limit, so a change here needs the
// text changed too.
constexpr std::uint32_t max_edge_radius = 256;
constexpr std::uint32_t max_tolerance = 255;
constexpr std::size_t max_alpha_layers = 16;

// The value as an integer when it is a finite number without a fraction.
std::optional<double> integral(const json::Value& value) {
  if (!value.is_number()) return std::nullopt;
  const double number = value.get<double>();
  // 3.0 passes and 3.5 does not. The finite test is needed because infinity equals its own
  // truncation. The range is left to the caller, who must check it before casting.
  if (!std::isfinite(number) || std::trunc(number) != number) return std::nullopt;
  return number;
}

// The pointer leads into `arguments` and lives no longer than it. A member that holds JSON null is
// found, not treated as absent.
const json::Value* member(const json::Value& arguments, std::string_view key) {
  if (!arguments.is_object()) return nullptr;
  const auto found = arguments.find(key);
  return found != arguments.end() ? &*found : nullptr;
}

// A number member as a 32-bit float, `fallback` when absent or no number.
float number_or(const json::Value& arguments, std::string_view key, float fallback) {
  const json::Value* value = member(arguments, key);
  return value != nullptr && value->is_number() ? static_cast<float>(value->get<double>()) : fallback;
}

ActionError distinct_layers_refusal() { return invalid_arguments_error("Choose one or more distinct raster layers."); }

}  // namespace

std::uint32_t read_selection_mode(const json::Value& arguments) {
  const json::Value* mode = member(arguments, "mode");
  if (mode == nullptr || !mode->is_string()) return TAVELU_SELECTION_REPLACE;
  const std::string& text = mode->get_ref<const std::string&>();
  // The match is exact and case-sensitive; text outside the table falls through to replace.
  for (std::uint32_t code = 0; code < std::size(mode_names); ++code)
    if (text == mode_names[code]) return code;
  return TAVELU_SELECTION_REPLACE;
}

Result<ShapeRequest> read_shape_request(const json::Value& arguments) {
  ShapeRequest shape;
  const json::Value* kind = member(arguments, "kind");
  // A view of the member itself: a conditional with a string literal would
  // make a temporary string that is gone before the comparisons.
  std::string_view name;
  if (kind != nullptr && kind->is_string()) name = kind->get_ref<const std::string&>();
  if (name == "ellipse") {
    shape.kind = TAVELU_SHAPE_ELLIPSE;
  } else if (name == "rectangle") {
    shape.kind = TAVELU_SHAPE_RECTANGLE;
  } else {
    // Any other kind, a missing one included, is read as a polygon and therefore needs "points".
    shape.kind = TAVELU_SHAPE_POLYGON;
    const json::Value* points = member(arguments, "points");
    if (points == nullptr || !points->is_array())
      return fail(invalid_arguments_error("Polygon selection requires coordinate pairs"));
    for (const json::Value& point : *points) {
      if (!point.is_array() || point.size() != 2 || !point[0].is_number() || !point[1].is_number())
        return fail(invalid_arguments_error("Polygon selection requires coordinate pairs"));
      // Pairs are flattened in order: [[1,2],[3,4]] becomes 1, 2, 3, 4, which select_shape halves
      // again to get the point count.
      shape.points.push_back(static_cast<float>(point[0].get<double>()));
      shape.points.push_back(static_cast<float>(point[1].get<double>()));
    }
    // A polygon returns here, so its position and size members are never read.
    return shape;
  }
  const json::Value* width = member(arguments, "width");
  // Written as a negated comparison so that a NaN is refused along with zero and negative widths.
  if (width == nullptr || !width->is_number() || !(width->get<double>() > 0.0))
    return fail(invalid_arguments_error("Selection width must be positive"));
  const json::Value* height = member(arguments, "height");
  if (height == nullptr || !height->is_number() || !(height->get<double>() > 0.0))
    return fail(invalid_arguments_error("Selection height must be positive"));
  shape.width = static_cast<float>(width->get<double>());
  shape.height = static_cast<float>(height->get<double>());
  shape.x = number_or(arguments, "x", 0.0f);
  shape.y = number_or(arguments, "y", 0.0f);
  return shape;
}

Result<std::vector<std::uint64_t>> read_alpha_layer_indices(const engine::Document& document,
                                                            const json::Value& arguments) {
  const json::Value* ids = member(arguments, "layer_ids");
  // Only an absent member means the active layer; an empty list is refused below.
  if (ids == nullptr) return std::vector<std::uint64_t>{document.layers.active};
  if (!ids->is_array() || ids->empty() || ids->size() > max_alpha_layers) return fail(distinct_layers_refusal());
  std::vector<std::uint64_t> indices;
  for (const json::Value& id : *ids) {
    const auto number = integral(id);
    // Bounds the ID before the cast, since converting a double outside the target's range is
    // undefined.
    if (!number || *number < 1.0 || *number > 4294967295.0) return fail(distinct_layers_refusal());
    const auto index = engine::layer_index_of(document, static_cast<std::uint64_t>(*number));
    if (!index) return fail(new_action_error("invalid_layer", "Layer ID does not exist"));
    // Duplicates are compared by index, so [3, 3] is refused. The list holds at most 16 entries,
    // which keeps the linear search cheap.
    if (std::find(indices.begin(), indices.end(), *index) != indices.end()) return fail(distinct_layers_refusal());
    indices.push_back(*index);
  }
  return indices;
}

Result<EdgeOptions> read_edge_request(Operation operation, const json::Value& arguments) {
  EdgeOptions options{};
  // The last branch takes every operation not named before it, so this must be called for the four
  // edge operations only.
  options.kind = operation == Op::expand_selection     ? TAVELU_EDGE_EXPAND
                 : operation == Op::contract_selection ? TAVELU_EDGE_CONTRACT
                 : operation == Op::feather_selection  ? TAVELU_EDGE_FEATHER
                                                       : TAVELU_EDGE_SMOOTH;
  const json::Value* radius = member(arguments, "radius");
  // A missing, non-numeric or fractional radius ends up empty here and shares one refusal with a
  // radius out of range.
  const auto number = radius != nullptr ? integral(*radius) : std::nullopt;
  if (!number || *number < 1.0 || *number > max_edge_radius)
    return fail(invalid_arguments_error("Selection radius must be an integer from 1 to 256"));
  options.radius = static_cast<std::uint32_t>(*number);
  const json::Value* edge = member(arguments, "edge");
  // Only the exact text "zero" selects the zero edge; anything else, or nothing, extends.
  options.edge = edge != nullptr && edge->is_string() && edge->get_ref<const std::string&>() == "zero"
                     ? TAVELU_EDGE_ZERO
                     : TAVELU_EDGE_EXTEND;
  return options;
}

// Has three outcomes: a value, an empty optional that leaves the default to the caller, and an
// error. A missing or non-numeric tolerance is empty, 12.5 or 256 is an error, and 0 is a value.
Result<std::optional<std::uint32_t>> read_tolerance_argument(const json::Value& arguments) {
  const json::Value* tolerance = member(arguments, "tolerance");
  if (tolerance == nullptr || !tolerance->is_number()) return std::optional<std::uint32_t>();
  const auto number = integral(*tolerance);
  if (!number || *number < 0.0 || *number > max_tolerance)
    return fail(invalid_arguments_error("Selection tolerance must be an integer from 0 to 255"));
  return std::optional<std::uint32_t>(static_cast<std::uint32_t>(*number));
}

Result<std::pair<std::uint32_t, std::uint32_t>> read_seed_argument(const json::Value& arguments) {
  std::uint32_t seed[2] = {0, 0};
  for (int axis = 0; axis < 2; ++axis) {
    const json::Value* value = member(arguments, axis == 0 ? "x" : "y");
    // An absent coordinate stays 0, while one that is present but not a whole number is refused.
    if (value == nullptr) continue;
    const auto number = integral(*value);
    // Checks against the largest side any document may have, which keeps the cast in range;
    // select_by_color compares the seed with the real canvas.
    if (!number || *number < 0.0 || *number >= static_cast<double>(engine::kMaxSide))
      return fail(invalid_arguments_error("Color selection seed is outside the canvas"));
    seed[axis] = static_cast<std::uint32_t>(*number);
  }
  return std::pair{seed[0], seed[1]};
}

// Checks the form of the arguments without running anything: a shape is read in full and thrown
// away. The other operations get only the sampling checks here, and their radius, layer IDs or
// seed are read when they run.
Status read_selection_arguments(const PaintingSession&, Operation operation, const json::Value& arguments) {
  if (operation == Op::selection_shape) {
    auto shape = read_shape_request(arguments);
    if (!shape.ok()) return fail(std::move(shape).error());
    return {};
  }
  return check_sampling_argument_forms(arguments);
}

}  // namespace tavelu::application
