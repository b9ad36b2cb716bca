/*
 * Smooths pen samples with a one-pole low-pass filter whose cutoff rises with pen speed, so slow
 * movement is steadied more than fast. Time and movement are measured against the last raw sample,
 * then the filtered one moves part of the way to the pen. After invalidate, the next filter call
 * goes through start and takes nothing from earlier samples.
 */
#include "detail/stabilizer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tavelu/repeatable_math.h"

namespace tavelu::painting::detail {

void Stabilizer::start(double x, double y, double pressure, uint32_t time) {
  filtered = StabilizerSample{true, x, y, pressure, time};
  raw = filtered;
  speed = 0.0;
  velocity_x = 0.0;
  velocity_y = 0.0;
}

void Stabilizer::invalidate() {
  filtered.valid = false;
  raw.valid = false;
  speed = 0.0;
}

void Stabilizer::filter(double x, double y, double pressure, uint32_t time, double amount,
                        bool adaptive) {
  if (!filtered.valid) {
    start(x, y, pressure, time);
    return;
  }
  constexpr double tau = 2.0 * std::numbers::pi;
  // std::clamp would let a NaN through; here it means no smoothing, and weight stays 1.
  const double s = std::isnan(amount) ? 0.0 : std::clamp(amount, 0.0, 1.0);
  // The floor keeps the divisions by dt finite when two samples share a time or the clock steps
  // back.
  const double dt = std::clamp((static_cast<double>(time) - static_cast<double>(raw.time)) / 1000.0, 0.001, 0.05);
  const double base = (1.0 - s) * 18.0 + 1.5;
  double weight = 1.0;
  if (s != 0.0) {
    if (!adaptive) {
      const double distance = tavelu_hypot(x - raw.x, y - raw.y);
      const double a = (tau * 10.0 * dt) / (tau * 10.0 * dt + 1.0);
      speed = speed + (distance / dt - speed) * a;
      const double cutoff = (1.0 - 0.75 * s) * (speed * 0.035) + base;
      const double k = cutoff * tau * dt;
      weight = k / (1.0 + k);
    } else {
      const double a = (tau * 12.0 * dt) / (tau * 12.0 * dt + 1.0);
      velocity_x = velocity_x + ((x - raw.x) / dt - velocity_x) * a;
      velocity_y = velocity_y + ((y - raw.y) / dt - velocity_y) * a;
      const double v = tavelu_hypot(velocity_x, velocity_y);
      const double cutoff = (1.0 - 0.65 * s) * (std::max(v - 50.0, 0.0) * 0.038) + base;
      const double k = cutoff * tau * dt;
      const double alpha = k / (k + 1.0);
      // The filtered point never trails the pen by more than the lag limit.
      const double lag = (v * 0.003 + 2.2) * s;
      const double gap = tavelu_hypot(x - filtered.x, y - filtered.y);
      // A step of this weight leaves exactly lag: a gap of 10 with lag 2.2 gives 0.78, and 2.2
      // remains.
      const double catch_up = 1.0 - lag / gap;
      weight = (gap <= lag || alpha > catch_up || std::isnan(catch_up)) ? alpha : catch_up;
    }
  }
  double new_pressure = pressure;
  if (s != 0.0 && raw.pressure != 0.0 && pressure != 0.0) {
    const double b = tau * 20.0 * dt;
    new_pressure = filtered.pressure + (pressure - filtered.pressure) * b / (1.0 + b);
    // Under falling pressure the smoothed value may exceed the pen's by at most 0.06, or half of a
    // light pressure: 0.1 allows 0.15.
    new_pressure = std::min(new_pressure, pressure + std::min(0.5 * pressure, 0.06));
  }
  filtered.x = filtered.x + weight * (x - filtered.x);
  filtered.y = filtered.y + weight * (y - filtered.y);
  filtered.pressure = new_pressure;
  filtered.time = time;
  filtered.valid = true;
  raw = StabilizerSample{true, x, y, pressure, time};
}

}  // namespace tavelu::painting::detail
