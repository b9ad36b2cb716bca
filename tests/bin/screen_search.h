#pragma once
// Waiting for and finding things on a virtual X screen by what it shows:
// pictures taken until two in a row agree (the program has drawn what it
// was asked to), until a condition on them holds, and flat controls (a
// number field, a text box, a button) found as the runs of one colour
// they leave in a picture's rows.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/result.h"
#include "screen_box.h"
#include "support/rgba_image.h"
#include "support/xvfb_session.h"

namespace tavelu::test {

// A picture of the screen once two taken in a row are the same.
inline Result<RgbaImage, std::string> settled_screenshot(const XvfbSession& session) {
  auto last = session.screenshot();
  if (!last.ok()) return last;
  Result<RgbaImage, std::string> next = fail(std::string("no screenshot"));
  const bool settled = eventually([&] {
    next = session.screenshot();
    if (!next.ok()) return true;
    if (next->rgba == last->rgba) return true;
    last = std::move(next);
    return false;
  });
  if (!settled) return fail(std::string("the screen did not settle"));
  return next;
}

// The first settled picture for which `accept` holds.
inline Result<RgbaImage, std::string> settled_screenshot_when(const XvfbSession& session,
                                                      const std::function<bool(const RgbaImage&)>& accept) {
  Result<RgbaImage, std::string> shot = fail(std::string("no screenshot"));
  const bool seen = eventually([&] {
    shot = settled_screenshot(session);
    return !shot.ok() || accept(*shot);
  });
  if (!shot.ok()) return shot;
  if (!seen) return fail(std::string("the screen never showed what was waited for"));
  return shot;
}

// A click a step at a time: the pointer there, then the button down, then
// up, each taken by the program (the session's settle) before the next, so
// that no frame sees a press and its release together.
inline Result<void, std::string> click_at(const XvfbSession& session, int x, int y) {
  if (auto moved = session.step({"mousemove", std::to_string(x), std::to_string(y)}); !moved.ok()) return moved;
  if (auto down = session.step({"mousedown", "1"}); !down.ok()) return down;
  return session.step({"mouseup", "1"});
}

// Whether any pixel of `box` differs between the two pictures.
inline bool changed_within(const RgbaImage& before, const RgbaImage& after, const ScreenBox& box) {
  for (int y = std::max(box.y, 0); y < box.bottom() && y < static_cast<int>(after.height); ++y)
    for (int x = std::max(box.x, 0); x < box.right() && x < static_cast<int>(after.width); ++x)
      if (before.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) !=
          after.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)))
        return true;
  return false;
}

// Runs of one colour in a row of `box`, each bounded on both sides by
// another colour inside the box.
struct ColourRun {
  int x = 0;
  int length = 0;
  std::uint32_t colour = 0;
};
inline std::vector<ColourRun> colour_runs(const RgbaImage& shot, const ScreenBox& box, int y) {
  std::vector<ColourRun> runs;
  const int left = std::max(box.x, 0);
  const int right = std::min(box.right(), static_cast<int>(shot.width));
  int start = left;
  for (int x = left + 1; x <= right; ++x) {
    const bool ends = x == right || shot.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) !=
                                        shot.pixel(static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(y));
    if (!ends) continue;
    if (start > left && x < right)
      runs.push_back({start, x - start, shot.pixel(static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(y))});
    start = x;
  }
  return runs;
}

// The first flat control in `box` (top down) that is between `shortest`
// and `longest` wide: rows holding a run of one colour of such a length
// at the same place, three of them at least; its box spans those rows.
// The colour of what the control sits on (`ground`) is no control.
inline std::optional<ScreenBox> find_field(const RgbaImage& shot, const ScreenBox& box, int shortest, int longest,
                                           std::optional<int> starting_near = std::nullopt,
                                           std::optional<std::uint32_t> ground = std::nullopt) {
  const int bottom = std::min(box.bottom(), static_cast<int>(shot.height));
  for (int y = std::max(box.y, 0); y < bottom; ++y) {
    for (const ColourRun& run : colour_runs(shot, box, y)) {
      if (run.length < shortest || run.length > longest) continue;
      if (ground && run.colour == *ground) continue;
      if (starting_near && std::abs(run.x - *starting_near) > 6) continue;
      // The same colour at the same place further down.
      int rows = 0;
      int last = y;
      int left = run.x;
      int right = run.x + run.length;
      for (int below = y; below < bottom && below < y + 80; ++below) {
        for (const ColourRun& other : colour_runs(shot, box, below)) {
          if (other.colour != run.colour || std::abs(other.x - run.x) > 6 ||
              std::abs(other.length - run.length) > 12)
            continue;
          ++rows;
          last = below;
          left = std::min(left, other.x);
          right = std::max(right, other.x + other.length);
          break;
        }
      }
      if (rows >= 3) return ScreenBox{left, y, right - left, last - y + 1};
    }
  }
  return std::nullopt;
}

// The stretches of columns in `box` where something other than `ground`
// is drawn (the glyphs of a line of text), left to right.
inline std::vector<std::pair<int, int>> ink_columns(const RgbaImage& shot, const ScreenBox& box, std::uint32_t ground) {
  std::vector<std::pair<int, int>> stretches;
  for (int x = std::max(box.x, 0); x < box.right() && x < static_cast<int>(shot.width); ++x) {
    bool ink = false;
    for (int y = std::max(box.y, 0); y < box.bottom() && y < static_cast<int>(shot.height) && !ink; ++y)
      ink = shot.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) != ground;
    if (!ink) continue;
    if (!stretches.empty() && stretches.back().second == x - 1)
      stretches.back().second = x;
    else
      stretches.emplace_back(x, x);
  }
  return stretches;
}

// The stretches of rows in `box` where something other than `ground` is
// drawn (the lines of a text), top down.
inline std::vector<std::pair<int, int>> ink_rows(const RgbaImage& shot, const ScreenBox& box, std::uint32_t ground) {
  std::vector<std::pair<int, int>> stretches;
  for (int y = std::max(box.y, 0); y < box.bottom() && y < static_cast<int>(shot.height); ++y) {
    bool ink = false;
    for (int x = std::max(box.x, 0); x < box.right() && x < static_cast<int>(shot.width) && !ink; ++x)
      ink = shot.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) != ground;
    if (!ink) continue;
    if (!stretches.empty() && stretches.back().second == y - 1)
      stretches.back().second = y;
    else
      stretches.emplace_back(y, y);
  }
  return stretches;
}

}  // namespace tavelu::test
