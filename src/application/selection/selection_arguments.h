#pragma once
// Reading the arguments of the selection actions. What needs no document is
// read here, once for planning and again when the action runs; every
// number the kernels take in 32 bits is range-checked first, never cut.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"
#include "engine/document/document.h"
#include "tavelu/painting.h"

namespace tavelu::application {

struct PaintingSession;

// "replace", "add", "subtract", "intersect"; anything else is replace.
std::uint32_t read_selection_mode(const json::Value& arguments);

// A rectangle, ellipse or polygon with its coordinates as 32-bit floats.
struct ShapeRequest {
  std::uint32_t kind = TAVELU_SHAPE_RECTANGLE;
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  std::vector<float> points;  // x, y pairs of a polygon
};
Result<ShapeRequest> read_shape_request(const json::Value& arguments);

// The layer ids of a transparency selection, in order: each an integer
// 1..4294967295 naming a raster layer, one to sixteen, none twice.
Result<std::vector<std::uint64_t>> read_alpha_layer_indices(const engine::Document& document,
                                                            const json::Value& arguments);

// Radius 1..256 and the edge rule of expand, contract, feather and smooth.
Result<EdgeOptions> read_edge_request(Operation operation, const json::Value& arguments);

// "tolerance" when given: an integer 0..255; none when absent.
Result<std::optional<std::uint32_t>> read_tolerance_argument(const json::Value& arguments);
// The wand's seed: integers 0 or more ("Color selection seed is outside the
// canvas" for anything else, and for a point no canvas can hold).
Result<std::pair<std::uint32_t, std::uint32_t>> read_seed_argument(const json::Value& arguments);

// The planning-time reader of the shape and colour operations: what they
// check before they look at the document.
Status read_selection_arguments(const PaintingSession& session, Operation operation, const json::Value& arguments);

}  // namespace tavelu::application
