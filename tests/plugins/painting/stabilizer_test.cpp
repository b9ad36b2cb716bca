// Properties of the smoothing: no lag without smoothing, the
// adaptive lag limit, and the pressure cap.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "detail/stabilizer.h"

namespace tavelu::painting::detail {
namespace {

struct Point {
  double x;
  double y;
  double pressure;
  uint32_t time;
};

// A fast zigzag with changing pressure, 8 ms apart.
std::vector<Point> zigzag() {
  std::vector<Point> points;
  for (uint32_t i = 0; i < 40; ++i)
    points.push_back({10.0 + 15.0 * i, (i % 2) ? 80.0 : 10.0, 0.2 + 0.02 * i, 8 * i});
  return points;
}

TEST(Stabilizer, ZeroAmountFollowsThePen) {
  for (bool adaptive : {false, true}) {
    Stabilizer s;
    for (const Point& p : zigzag()) {
      s.filter(p.x, p.y, p.pressure, p.time, 0.0, adaptive);
      EXPECT_EQ(s.filtered.x, p.x);
      EXPECT_EQ(s.filtered.y, p.y);
      EXPECT_EQ(s.filtered.pressure, p.pressure);
    }
  }
}

TEST(Stabilizer, AdaptiveLagStaysWithinItsLimit) {
  for (double amount : {0.25, 0.6, 1.0}) {
    SCOPED_TRACE(amount);
    Stabilizer s;
    for (const Point& p : zigzag()) {
      s.filter(p.x, p.y, p.pressure, p.time, amount, true);
      const double v = std::hypot(s.velocity_x, s.velocity_y);
      const double limit = (v * 0.003 + 2.2) * amount;
      EXPECT_LE(std::hypot(p.x - s.filtered.x, p.y - s.filtered.y), limit + 1e-9);
    }
  }
}

TEST(Stabilizer, ClassicSmoothingLagsAndCapsPressure) {
  Stabilizer s;
  bool lagged = false;
  for (const Point& p : zigzag()) {
    s.filter(p.x, p.y, p.pressure, p.time, 0.8, false);
    lagged = lagged || std::hypot(p.x - s.filtered.x, p.y - s.filtered.y) > 1.0;
    EXPECT_LE(s.filtered.pressure, p.pressure + std::min(0.5 * p.pressure, 0.06) + 1e-12);
    EXPECT_TRUE(s.raw.valid);
    EXPECT_EQ(s.raw.x, p.x);
  }
  EXPECT_TRUE(lagged);
  s.invalidate();
  s.filter(5.0, 6.0, 0.5, 1000, 0.8, false);  // a new start takes the sample as it is
  EXPECT_EQ(s.filtered.x, 5.0);
  EXPECT_EQ(s.speed, 0.0);
}

}  // namespace
}  // namespace tavelu::painting::detail
