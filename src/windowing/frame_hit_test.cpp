/*
 * Works out, from plain numbers and without touching a window, where a resize may start and what
 * it does to the rectangle. window_hit_zone scales the band and classifies the point, resize_edges
 * turns that zone into moving edges, and resized_rect applies the pointer's travel to them. The
 * minimum it must respect can come from minimum_window_size or scaled_window_size. Logical points
 * become pixels by multiplying with the content scale and rounding.
 */
#include "windowing/frame_hit_test.h"

#include <algorithm>

namespace tavelu::windowing {

namespace {
constexpr ScreenSize bridge_minimum_points{900, 600};
constexpr double band_points = 5.0;
}  // namespace

std::int32_t resize_border_hit_test(std::int32_t width, std::int32_t height, std::int32_t x, std::int32_t y,
                                    std::int32_t band) {
  if (x < 0 || y < 0 || x >= width || y >= height) return hit_outside;
  // 64-bit so that a band wider than the window cannot overflow.
  const std::int64_t bottom_band = std::int64_t{height} - band;
  const std::int64_t right_band = std::int64_t{width} - band;
  // Left is tested before right and top before bottom, which decides overlapping bands in tiny
  // windows. With width 6 and band 5, x = 3 lies in both side bands and counts as left.
  if (x < band) {
    if (y < band) return hit_top_left;
    if (y >= bottom_band) return hit_bottom_left;
    return hit_left;
  }
  if (x >= right_band) {
    if (y < band) return hit_top_right;
    if (y >= bottom_band) return hit_bottom_right;
    return hit_right;
  }
  if (y < band) return hit_top;
  if (y >= bottom_band) return hit_bottom;
  return hit_client;
}

std::int32_t resize_band_width(float content_scale) { return round_to_pixels(band_points * content_scale); }

std::int32_t window_hit_zone(ScreenSize size, std::int32_t x, std::int32_t y, float content_scale,
                             bool maximised) {
  if (maximised) return hit_client;
  const std::int32_t zone = resize_border_hit_test(size.width, size.height, x, y, resize_band_width(content_scale));
  // Besides the interior, a point outside the window (0) also becomes client area, so callers see
  // only hit_client or an edge code.
  return zone >= hit_left ? zone : hit_client;
}

ScreenSize scaled_window_size(float content_scale, ScreenSize points) {
  return {round_to_pixels(static_cast<double>(points.width) * content_scale),
          round_to_pixels(static_cast<double>(points.height) * content_scale)};
}

ScreenSize minimum_window_size(float content_scale, ScreenSize requested_points) {
  const ScreenSize bridge = scaled_window_size(content_scale, bridge_minimum_points);
  const ScreenSize requested = scaled_window_size(content_scale, requested_points);
  // Each axis is decided alone: at scale 1 a request of 1000 x 500 gives 1000 x 600.
  return {std::max(bridge.width, requested.width), std::max(bridge.height, requested.height)};
}

ResizeEdges resize_edges(std::int32_t zone) {
  switch (zone) {
    case hit_left: return {.left = true};
    case hit_right: return {.right = true};
    case hit_top: return {.top = true};
    case hit_bottom: return {.bottom = true};
    case hit_top_left: return {.left = true, .top = true};
    case hit_top_right: return {.right = true, .top = true};
    case hit_bottom_left: return {.left = true, .bottom = true};
    case hit_bottom_right: return {.right = true, .bottom = true};
    // Client area and outside points move no edge, so any() is false for them.
    default: return {};
  }
}

// For example, x 100, width 400, minimum width 200 and the left edge dragged by 300: the right
// side stays at 500, left would be 400 but stops at 300, and the width ends at 200. A start
// smaller than the minimum grows to it along a moved edge, even with no travel.
ScreenRect resized_rect(ScreenRect start, ResizeEdges edges, ScreenPoint delta, ScreenSize minimum) {
  std::int64_t left = start.x;
  std::int64_t top = start.y;
  std::int64_t right = std::int64_t{start.x} + start.width;
  std::int64_t bottom = std::int64_t{start.y} + start.height;
  if (edges.left) left = std::min<std::int64_t>(left + delta.x, right - minimum.width);
  if (edges.right) right = std::max<std::int64_t>(right + delta.x, left + minimum.width);
  if (edges.top) top = std::min<std::int64_t>(top + delta.y, bottom - minimum.height);
  if (edges.bottom) bottom = std::max<std::int64_t>(bottom + delta.y, top + minimum.height);
  // The sums run in 64 bits so that extreme positions cannot overflow; each result is then limited
  // to the 32-bit range.
  const auto clamp = [](std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
  };
  return {clamp(left), clamp(top), clamp(right - left), clamp(bottom - top)};
}

}  // namespace tavelu::windowing
