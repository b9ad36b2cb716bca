// Pen sample smoothing. All path arithmetic (stabilizer, dab emitter,
// symmetry positions) is done in f64 so replays land dabs identically.
#pragma once

#include <cstdint>

namespace tavelu::painting::detail {

struct StabilizerSample {
  bool valid = false;
  double x = 0.0;
  double y = 0.0;
  double pressure = 0.0;
  uint32_t time = 0;
};

struct Stabilizer {
  StabilizerSample filtered;
  StabilizerSample raw;
  double speed = 0.0;
  double velocity_x = 0.0;
  double velocity_y = 0.0;

  // Both samples become (x, y, pressure, time), speed and velocity 0.
  void start(double x, double y, double pressure, uint32_t time);
  void invalidate();
  // Filters one pen position; amount is the stabilizer setting.
  void filter(double x, double y, double pressure, uint32_t time, double amount, bool adaptive);
};

}  // namespace tavelu::painting::detail
