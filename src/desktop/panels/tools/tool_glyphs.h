#pragma once
// The small vector drawings of the five selection tools and the Move tool,
// which the icon font has no character for: which ids get one, and its
// strokes as plain shapes (so they are checked without a window) painted
// with the toolkit's painter.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "desktop/requests/requests_state.h"

struct ImDrawList;

namespace tavelu::desktop {

struct GlyphPoint {
  float x = 0;
  float y = 0;
  bool operator==(const GlyphPoint&) const = default;
};

struct GlyphRect {
  GlyphPoint min;
  GlyphPoint max;
};

struct GlyphStroke {
  enum class Shape : std::uint8_t { rectangle, circle, closed_path, segment };
  Shape shape = Shape::segment;
  // rectangle: min and max; circle: the centre; segment: both ends; a
  // closed path: every corner in order.
  std::vector<GlyphPoint> points;
  float radius = 0;
  float width = 1.5f;
};

// 3..8 for an exact match of a selection or move tool id, else none.
std::optional<ToolboxMode> tool_glyph_kind(std::string_view tool_id);

// A kind outside 3..8 is drawn as the polygon.
std::vector<GlyphStroke> tool_glyph_strokes(GlyphRect rect, ToolboxMode kind, std::uint32_t colour);

void paint_tool_glyph(ImDrawList& painter, GlyphRect rect, ToolboxMode kind, std::uint32_t colour);

}  // namespace tavelu::desktop
