#pragma once
// Levels parameters: a master range plus one range per colour channel.
// Shared by graph nodes and adjustment layers.

#include <cstdint>

namespace tavelu::engine {

struct LevelsRange {
  std::uint8_t input_black = 0;
  std::uint8_t input_white = 255;
  double gamma = 1.0;
  std::uint8_t output_black = 0;
  std::uint8_t output_white = 255;

  // Floats compare numerically: a NaN gamma is unequal even to itself.
  bool operator==(const LevelsRange&) const = default;
};

struct LevelsChannels {
  LevelsRange red;
  LevelsRange green;
  LevelsRange blue;

  bool operator==(const LevelsChannels&) const = default;
};

struct Levels {
  std::uint8_t input_black = 0;
  std::uint8_t input_white = 255;
  double gamma = 1.0;
  std::uint8_t output_black = 0;
  std::uint8_t output_white = 255;
  LevelsChannels channels;

  bool operator==(const Levels&) const = default;
};

// Exactly the defaults, gamma compared as a float equal to 1.0.
bool levels_range_is_identity(const LevelsRange& range);
// The three channel ranges are the identity; the master part is not looked at.
bool levels_channels_are_identity(const Levels& levels);
bool levels_equal(const Levels& a, const Levels& b);

}  // namespace tavelu::engine
