#pragma once
// The one arguments record of whole-document frame changes: resize the
// canvas (with an anchor), crop, turn by quarter or half turns, flip; and
// which fields each operation takes.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/json/json.h"
#include "common/result.h"

namespace tavelu::engine {

enum class CanvasGeometryOperation : uint8_t {
  resize = 0,
  crop = 1,
  rotate_90_cw = 2,
  rotate_90_ccw = 3,
  rotate_180 = 4,
  flip_horizontal = 5,
  flip_vertical = 6,
};
inline constexpr std::array<std::string_view, 7> kCanvasGeometryOperationNames = {
    "resize", "crop", "rotate_90_cw", "rotate_90_ccw", "rotate_180", "flip_horizontal", "flip_vertical"};

inline std::string_view canvas_geometry_operation_name(CanvasGeometryOperation operation) {
  return kCanvasGeometryOperationNames[static_cast<size_t>(operation)];
}

inline constexpr std::array<std::string_view, 9> kCanvasAnchorNames = {
    "top_left", "top", "top_right", "left", "center", "right", "bottom_left", "bottom", "bottom_right"};

struct CanvasGeometryParameters {
  CanvasGeometryOperation operation = CanvasGeometryOperation::resize;
  std::optional<uint64_t> width;
  std::optional<uint64_t> height;
  std::optional<uint64_t> x;
  std::optional<uint64_t> y;
  std::optional<std::string> anchor;  // as given; a resize checks it is one of the nine
};

// Null fields and unbounded numbers are refused before the record is read
// (so 100.0 reads as 100); then each operation's fields are checked.
Result<CanvasGeometryParameters, std::string> read_canvas_geometry_parameters(const json::Value& arguments);

}  // namespace tavelu::engine
