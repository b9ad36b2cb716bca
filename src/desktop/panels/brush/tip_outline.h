#pragma once
// The tip's outline in tip units (centred on the origin, radius 1): none
// for a round tip of roundness 1 (a circle), four corners for a square,
// else an ellipse of n points; every point turned by the tip angle. The
// swatch draws it when no dab texture is at hand, the canvas for its cursor.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <imgui.h>

namespace tavelu::desktop {

struct TipPoint {
  float x = 0;
  float y = 0;
  bool operator==(const TipPoint&) const = default;
};

using TipOutline = std::shared_ptr<const std::vector<TipPoint>>;

// Null for a circle.
TipOutline tip_outline_polygon(bool square, float roundness, float angle_degrees, std::size_t count);

// 0 for a circle, 4 for a square; an ellipse gets 32 while
// ceil(sqrt(max(size, 1)) × π) ≤ 16, else that rounded up to a power of
// two, at most 256.
std::size_t tip_outline_point_count(bool square, float roundness, float size);

// The outline kept in the toolkit's memory under `key`, built again only
// when the shape or the point count changed.
TipOutline cached_tip_outline(std::string_view key, bool square, float roundness, float angle_degrees, float size);

void draw_tip_outline(ImDrawList& painter, const TipOutline& points, ImVec2 centre, float radius, ImU32 stroke);

}  // namespace tavelu::desktop
