#pragma once
// Where the document shows on the virtual screen, for tests that drive the
// canvas with the pointer: the canvas's backdrop, the document placed at
// 100 % on whole screen pixels, and waits on what the screen shows.

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "attached_desktop.h"
#include "screen_box.h"
#include "support/rgba_image.h"
#include "support/xvfb_session.h"

namespace tavelu::test {

// A screenshot once `accept` holds for it; the last one taken otherwise.
inline std::optional<RgbaImage> screenshot_when(const XvfbSession& session,
                                                const std::function<bool(const RgbaImage&)>& accept) {
  std::optional<RgbaImage> last;
  const bool seen = eventually([&] {
    auto shot = session.screenshot();
    if (!shot.ok()) return false;
    last = std::move(shot).value();
    return accept(*last);
  });
  if (!seen) return std::nullopt;
  return last;
}

inline std::uint32_t screen_pixel(const RgbaImage& shot, int x, int y) {
  return shot.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
}

// The box of the window's pixels in the canvas's backdrop colour.
inline ScreenBox backdrop_box(const RgbaImage& shot, const XWindowGeometry& frame) {
  ScreenBox box;
  for (int y = frame.y; y < frame.y + frame.height; ++y)
    for (int x = frame.x; x < frame.x + frame.width; ++x)
      if (screen_pixel(shot, x, y) == graphite_backdrop) box.include(x, y);
  return box;
}

// The box of the pixels that differ between two screenshots inside the
// window and outside `skip`.
inline ScreenBox changed_box(const RgbaImage& a, const RgbaImage& b, const XWindowGeometry& frame,
                             const ScreenBox& skip) {
  ScreenBox box;
  for (int y = frame.y; y < frame.y + frame.height; ++y)
    for (int x = frame.x; x < frame.x + frame.width; ++x) {
      if (skip.contains(x, y) || screen_pixel(a, x, y) == screen_pixel(b, x, y)) continue;
      box.include(x, y);
    }
  return box;
}

// The same inside `within` only.
inline ScreenBox changed_box_within(const RgbaImage& a, const RgbaImage& b, const ScreenBox& within) {
  ScreenBox box;
  for (int y = within.y; y < within.bottom(); ++y)
    for (int x = within.x; x < within.right(); ++x)
      if (screen_pixel(a, x, y) != screen_pixel(b, x, y)) box.include(x, y);
  return box;
}

// The document at 100 % with its top-left on a whole screen pixel, once a
// pixel of known colour (`probe` in document pixels, 0xRRGGBBAA) shows
// where it should: that top-left corner on the screen.
inline Result<windowing::ScreenPoint, std::string> show_document_at_actual_pixels(
    const XvfbSession& session, const std::filesystem::path& endpoint, const XWindowGeometry& frame, int width,
    int height, windowing::ScreenPoint probe, std::uint32_t colour) {
  auto placed = call_attached(endpoint, "view.set",
                              json::Value{{"zoom", 1.0}, {"pan_x", 0.0}, {"pan_y", 0.0}, {"fit", false}});
  if (!placed.ok()) return fail(placed.error());
  // Centred: the probe lands within a pixel of where the backdrop's centre puts it.
  ScreenBox canvas;
  const auto centred = screenshot_when(session, [&](const RgbaImage& shot) {
    canvas = backdrop_box(shot, frame);
    if (canvas.empty()) return false;
    const double left = (canvas.x + canvas.right()) / 2.0 - width / 2.0;
    const double top = (canvas.y + canvas.bottom()) / 2.0 - height / 2.0;
    return screen_pixel(shot, static_cast<int>(std::lround(left)) + probe.x,
                        static_cast<int>(std::lround(top)) + probe.y) == colour;
  });
  if (!centred) return fail(std::string("the document did not show at 100 %"));
  const double left = (canvas.x + canvas.right()) / 2.0 - width / 2.0;
  const double top = (canvas.y + canvas.bottom()) / 2.0 - height / 2.0;
  placed = call_attached(endpoint, "view.set",
                         json::Value{{"zoom", 1.0}, {"pan_x", std::floor(left) - left}, {"pan_y", std::floor(top) - top},
                                     {"fit", false}});
  if (!placed.ok()) return fail(placed.error());
  const windowing::ScreenPoint origin{static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top))};
  // Whole pixels: the probe and its neighbour left of it agree with the document.
  const auto aligned = screenshot_when(session, [&](const RgbaImage& shot) {
    return screen_pixel(shot, origin.x + probe.x, origin.y + probe.y) == colour &&
           screen_pixel(shot, origin.x + probe.x - 1, origin.y + probe.y) == colour;
  });
  if (!aligned) return fail(std::string("the document did not settle on whole pixels"));
  return origin;
}

// The arguments of each successful `action` the replay journal holds, in order.
inline Result<std::vector<json::Value>, std::string> journal_arguments(const std::filesystem::path& endpoint,
                                                                       std::string_view action) {
  auto events = call_attached(endpoint, "replay.events", json::Value{{"start", 0}, {"limit", 256}});
  if (!events.ok()) return fail(events.error());
  std::vector<json::Value> found;
  for (const json::Value& event : (*events)["result"]["events"])
    if (event["source"].value("action", "") == action && event.value("success", false))
      found.push_back(event["source"]["args"]);
  return found;
}

}  // namespace tavelu::test
