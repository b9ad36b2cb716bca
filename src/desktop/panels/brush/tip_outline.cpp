/*
 * Builds a brush tip's outline in unit coordinates, caches it and draws it at a given place and
 * size. The point count is chosen first, from the shape and size, and then shapes the polygon. A
 * null outline stands for a circle throughout: the builder and the cache return it, and drawing
 * answers it with a real circle.
 */
#include "desktop/panels/brush/tip_outline.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "ui/widgets/widget_memory.h"

namespace tavelu::desktop {

namespace {

struct AngleTerms {
  double cos = 1;
  double sin = 0;
};

// The quarter turns are exact, so a square at 90° has exact corners.
AngleTerms angle_terms(float degrees) {
  if (degrees == 0.0f) return {1, 0};
  if (degrees == 90.0f) return {0, 1};
  if (degrees == -90.0f) return {0, -1};
  if (degrees == 180.0f || degrees == -180.0f) return {-1, 0};
  const double radians = static_cast<double>(degrees) * 0.017453292;
  return {std::cos(radians), std::sin(radians)};
}

// Besides the points it holds the inputs they were made from, which are compared on each lookup;
// built marks an entry that has been filled at least once.
struct TipOutlineEntry {
  TipOutline points;
  std::size_t count = 0;
  float roundness = 0;
  float angle = 0;
  bool square = false;
  bool built = false;
};

}  // namespace

TipOutline tip_outline_polygon(bool square, float roundness, float angle_degrees, std::size_t count) {
  // A square of roundness 1 still needs its corners, so only the round tip returns null.
  if (!square && roundness == 1.0f) return nullptr;
  const double r = roundness;
  std::vector<TipPoint> points;
  if (square) {
    const double corners[4][2] = {{-1, -r}, {1, -r}, {1, r}, {-1, r}};
    for (const auto& corner : corners) points.push_back({static_cast<float>(corner[0]), static_cast<float>(corner[1])});
  } else {
    points.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      const double t = static_cast<double>(i) * 2.0 * std::numbers::pi / static_cast<double>(count);
      // Roundness squashes y here, before the turn below, so the flattening follows the tip's own
      // axis. The first point is not repeated at the end; drawing closes the line.
      points.push_back({static_cast<float>(std::cos(t)), static_cast<float>(r * std::sin(t))});
    }
  }
  const AngleTerms turn = angle_terms(angle_degrees);
  for (TipPoint& point : points) {
    const double x = point.x;
    const double y = point.y;
    point = {static_cast<float>(x * turn.cos - y * turn.sin), static_cast<float>(x * turn.sin + y * turn.cos)};
  }
  return std::make_shared<const std::vector<TipPoint>>(std::move(points));
}

std::size_t tip_outline_point_count(bool square, float roundness, float size) {
  if (square) return 4;
  if (roundness == 1.0f) return 0;
  // Size 400 gives ceil(20 × π) = 63, which rounds up to 64 points.
  const double m = std::ceil(std::sqrt(std::max(static_cast<double>(size), 1.0)) * std::numbers::pi);
  // NaN sizes take the smallest outline.
  if (!(m > 16)) return 32;
  // Tested before the cast, since a huge or infinite value does not fit std::size_t.
  if (m >= 256) return 256;
  return std::bit_ceil(static_cast<std::size_t>(m));
}

TipOutline cached_tip_outline(std::string_view key, bool square, float roundness, float angle_degrees, float size) {
  const std::size_t count = tip_outline_point_count(square, roundness, size);
  if (count == 0) return nullptr;
  // The ID also depends on the current ID stack, so the same key in another scope has its own
  // entry.
  const ImGuiID id = ImGui::GetID(key.data(), key.data() + key.size());
  TipOutlineEntry& entry = ui::widget_state<TipOutlineEntry>(id);
  // The count is compared, not the size: sizes 400 and 410 both need 64 points and share one
  // outline.
  if (!entry.built || entry.square != square || entry.roundness != roundness || entry.angle != angle_degrees ||
      entry.count != count) {
    entry = TipOutlineEntry{tip_outline_polygon(square, roundness, angle_degrees, count), count, roundness,
                            angle_degrees, square, true};
  }
  return entry.points;
}

void draw_tip_outline(ImDrawList& painter, const TipOutline& points, ImVec2 centre, float radius, ImU32 stroke) {
  if (!points) {
    // A segment count of 0 lets Dear ImGui choose one from the radius.
    painter.AddCircle(centre, radius, stroke, 0, 1.5f);
    return;
  }
  std::vector<ImVec2> placed;
  placed.reserve(points->size());
  for (const TipPoint& point : *points) placed.emplace_back(centre.x + point.x * radius, centre.y + point.y * radius);
  painter.AddPolyline(placed.data(), static_cast<int>(placed.size()), stroke, ImDrawFlags_Closed, 1.5f);
}

}  // namespace tavelu::desktop
