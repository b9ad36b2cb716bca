#pragma once
// Hue (degrees), saturation and lightness (percent) shifts.

namespace tavelu::engine {

struct Hsl {
  double hue = 0.0;
  double saturation = 0.0;
  double lightness = 0.0;

  bool operator==(const Hsl&) const = default;
};

}  // namespace tavelu::engine
