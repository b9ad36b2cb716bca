#pragma once
// The curves editor without drawing: the point edits of the plot, the state
// each editor keeps in the shared ring, and the preview table asked of the
// compositor once per change.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/graph/curves.h"
#include "tavelu/compositing.h"

namespace tavelu::engine {
struct NativeBackend;
}

namespace tavelu::desktop::nodes {

// The record the compositor prepares a curve's table from.
using CurvesTableSpec = CurveSpec;
inline constexpr std::size_t curves_table_spec_size = 272;
inline constexpr std::size_t max_curve_points = 32;

CurvesTableSpec curves_table_spec(const engine::Curve& curve);
// Its bytes, little-endian as the compositor reads them.
std::array<std::uint8_t, curves_table_spec_size> curves_table_spec_bytes(const engine::Curve& curve);

// 2 to 32 points with strictly increasing inputs.
bool curve_valid(const engine::Curve& curve);
// Smooth with exactly (0, 0) and (255, 255).
bool curve_is_default(const engine::Curve& curve);
bool curves_are_default(const engine::Curves& curves);

// The point nearest `at` (input, output in curve units scaled by the plot),
// the lowest index on a tie.
struct PointHit {
  std::size_t index = 0;
  float distance_squared = 0;
};
// `points` in screen space, as drawn.
std::optional<PointHit> nearest_point(const std::vector<std::pair<float, float>>& points, float x, float y);

// A new point at a free input, at its sorted place; nothing at 32 points or
// on a taken input. Gives the new point's index.
std::optional<std::size_t> add_curve_point(engine::Curve& curve, std::uint8_t input, std::uint8_t output);
// The point takes `output` and `input` held strictly between its neighbours.
void move_curve_point(engine::Curve& curve, std::size_t index, int input, int output);
// Removes the point while more than two remain; gives the new selection.
std::optional<std::size_t> remove_curve_point(engine::Curve& curve, std::size_t index);

// The preview table, or the reason there is none.
struct CurvePreviewCache {
  std::vector<engine::CurvePoint> points;
  engine::CurveInterpolation interpolation = engine::CurveInterpolation::smooth;
  const engine::NativeBackend* backend = nullptr;
  std::variant<std::array<std::uint8_t, 256>, std::string> outcome;

  bool built_from(const engine::Curve& curve, const engine::NativeBackend* from) const {
    return backend == from && interpolation == curve.interpolation && points == curve.points;
  }
};

inline constexpr const char* curves_renderer_unavailable = "Curves renderer unavailable";

// The cache kept while it was built from this curve and backend; else one
// new preparation (the only call of the backend).
void refresh_curve_preview(std::optional<CurvePreviewCache>& cache, const engine::Curve& curve,
                           const engine::NativeBackend* backend);

struct CurvesEditorState {
  bool dragging = false;
  std::size_t drag_index = 0;
  std::optional<CurvePreviewCache> preview;
  std::uint32_t channel = 0;
  std::size_t selected = 0;
};

// Every curves editor's state, least recently drawn first, at most 96.
class CurvesEditorStateRing {
 public:
  static constexpr std::size_t capacity = 96;
  // The editor's state, taken out (a fresh one when it is not kept).
  CurvesEditorState take(std::uint64_t key);
  // The state back at the end, the oldest dropped beyond the capacity.
  void put(std::uint64_t key, CurvesEditorState state);
  std::size_t size() const { return entries_.size(); }

 private:
  std::vector<std::pair<std::uint64_t, CurvesEditorState>> entries_;
};

// The edited curve of a channel (0 master, 1 red, 2 green, 3 blue).
engine::Curve& curve_of_channel(engine::Curves& curves, std::uint32_t channel);

}  // namespace tavelu::desktop::nodes
