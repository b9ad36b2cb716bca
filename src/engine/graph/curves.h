#pragma once
// Curves parameters: one point curve for the master and each colour channel.
// Shared by graph nodes and adjustment layers; the only graph payload that
// owns heap storage.

#include <cstdint>
#include <vector>

namespace tavelu::engine {

enum class CurveInterpolation : std::uint32_t {
  linear = 0,
  smooth = 1,
};

struct CurvePoint {
  std::uint8_t input = 0;
  std::uint8_t output = 0;

  bool operator==(const CurvePoint&) const = default;
};

struct Curve {
  CurveInterpolation interpolation = CurveInterpolation::smooth;
  std::vector<CurvePoint> points{{0, 0}, {255, 255}};

  bool operator==(const Curve&) const = default;
};

struct Curves {
  Curve master;
  Curve red;
  Curve green;
  Curve blue;

  bool operator==(const Curves&) const = default;
};

// Smooth (0,0)-(255,255) in all four channels.
Curves default_curves();
bool curves_equal(const Curves& a, const Curves& b);

}  // namespace tavelu::engine
