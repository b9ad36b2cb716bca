/*
 * Turns pen samples into brush pushes. A press fixes the starting point; later samples ease the
 * stroke's point toward the pointer, and the path from the old point to the new is cut into steps
 * about a radius long at most, mirrored and handed to the sink in order. Position, time and the
 * stopped flag carry over between samples in LiquifyStroke, so samples must arrive in time order.
 */
#include "desktop/liquify/liquify_stroke.h"

#include <algorithm>
#include <cmath>

namespace tavelu::desktop {

// With both flags set the result holds four arms. A push at x 10 with dx 3 and axis_x 50 gains a
// mirror at x 90 with dx -3.
LiquifyArms liquify_push_arms(const engine::LiquifyPush& push, const LiquifyMirror& mirror) {
  LiquifyArms arms;
  arms.pushes[arms.count++] = push;
  if (mirror.flags & 1u) {
    engine::LiquifyPush flipped = push;
    flipped.x = 2.0f * mirror.axis_x - push.x;
    flipped.dx = -push.dx;
    arms.pushes[arms.count++] = flipped;
  }
  if (mirror.flags & 2u) {
    // The count is read before the loop, because the loop appends to the same list.
    const std::uint32_t listed = arms.count;
    for (std::uint32_t i = 0; i < listed; ++i) {
      engine::LiquifyPush flipped = arms.pushes[i];
      flipped.y = 2.0f * mirror.axis_y - flipped.y;
      flipped.dy = -flipped.dy;
      arms.pushes[arms.count++] = flipped;
    }
  }
  return arms;
}

LiquifyCentres liquify_brush_centres(ViewPoint p, const LiquifyMirror& mirror) {
  LiquifyCentres centres;
  // A brush centred on an axis is its own mirror and is listed once; the pushes above keep such
  // doubles.
  const auto add = [&](ViewPoint c) {
    for (std::uint32_t i = 0; i < centres.count; ++i)
      if (centres.points[i] == c) return;
    centres.points[centres.count++] = c;
  };
  add(p);
  if (mirror.flags & 1u) add(ViewPoint{2.0f * mirror.axis_x - p.x, p.y});
  if (mirror.flags & 2u) {
    const std::uint32_t listed = centres.count;
    for (std::uint32_t i = 0; i < listed; ++i)
      add(ViewPoint{centres.points[i].x, 2.0f * mirror.axis_y - centres.points[i].y});
  }
  return centres;
}

LiquifyStrokeOutcome liquify_stroke_sample(LiquifyStroke& stroke, const LiquifySample& sample,
                                           const LiquifyBrush& brush, LiquifyStrokeSink& sink) {
  LiquifyStrokeOutcome outcome;
  if (sample.kind == LiquifyInput::cancel) {
    stroke.active = false;
    return outcome;
  }
  if (sample.kind == LiquifyInput::down) {
    if (!sample.over || sink.held_steps() >= liquify_step_limit) return outcome;
    stroke.stopped = false;
    stroke.active = true;
    stroke.last = sample.position;
    stroke.last_time = sample.time;
    outcome.began = true;
    return outcome;
  }
  if (!stroke.active) return outcome;
  if (stroke.stopped || sink.held_steps() >= liquify_step_limit) {
    if (sample.kind == LiquifyInput::up) stroke.active = false;
    return outcome;
  }
  // Unsigned subtraction gives the right gap even when the millisecond counter wraps.
  const std::uint32_t elapsed = sample.time - stroke.last_time;
  const double dt = elapsed == 0 ? 1.0 : std::min<double>(elapsed, 100.0);
  // k is the share of the lag that remains, compounding per 16 ms. Full stabilizer leaves 0.95
  // after 16 ms and about 0.90 after 32; at 0 the point lands on the pointer.
  const double k = std::pow(std::clamp(static_cast<double>(brush.stabilizer), 0.0, 1.0) * 0.95, dt * 0.0625);
  const ViewPoint last = stroke.last;
  const ViewPoint q{static_cast<float>(last.x + (1.0 - k) * (sample.position.x - last.x)),
                    static_cast<float>(last.y + (1.0 - k) * (sample.position.y - last.y))};
  const auto stop = [&] {
    stroke.stopped = true;
    outcome.large_jump = true;
    if (sample.kind == LiquifyInput::up) stroke.active = false;
    return outcome;
  };
  if (!std::isfinite(q.x) || !std::isfinite(q.y)) return stop();
  const double ex = static_cast<double>(q.x) - last.x;
  const double ey = static_cast<double>(q.y) - last.y;
  const double length = std::hypot(ex, ey);
  const double radius = brush.radius;
  // A length of 25 at radius 10 gives 3 steps of about 8.3.
  std::uint64_t n = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(std::ceil(length / radius)));
  if (!std::isfinite(length / radius) || n > liquify_segment_limit ||
      (n == liquify_segment_limit && length / static_cast<double>(n) > radius))
    return stop();
  if (length / static_cast<double>(n) > radius) ++n;
  if (ex * ex + ey * ey > 1e-6) {
    float strength = brush.strength;
    if (brush.pressure_strength) strength *= std::clamp(sample.pressure, 0.0f, 1.0f);
    const double step_x = ex / static_cast<double>(n);
    const double step_y = ey / static_cast<double>(n);
    // The count is asked for again before each push, since earlier steps of this segment may have
    // used up the room.
    for (std::uint64_t i = 1; i <= n && sink.held_steps() < liquify_step_limit; ++i) {
      const double t = static_cast<double>(i) / static_cast<double>(n);
      const engine::LiquifyPush push{static_cast<float>(last.x + t * ex), static_cast<float>(last.y + t * ey),
                                     static_cast<float>(step_x), static_cast<float>(step_y), brush.radius, strength};
      const LiquifyArms arms = liquify_push_arms(push, brush.mirror);
      auto pushed = sink.push(arms.given());
      if (!pushed.ok()) {
        outcome.error = std::move(pushed).error();
        break;
      }
      if (*pushed) outcome.changed = true;
    }
  }
  stroke.active = sample.kind != LiquifyInput::up;
  stroke.last = q;
  stroke.last_time = sample.time;
  return outcome;
}

}  // namespace tavelu::desktop
