#pragma once
// The colours the painter used last, most recent first, no colour twice:
// the canvas adds to them, the colour panel shows them. Nothing here is
// saved.

#include <array>
#include <cstddef>
#include <cstdint>

#include "desktop/app/brush_mirror.h"

namespace tavelu::desktop {

inline constexpr std::size_t recent_color_capacity = 8;

struct RecentColors {
  std::array<Rgb, recent_color_capacity> entries{};
  std::uint8_t count = 0;
  bool operator==(const RecentColors&) const = default;
};

// Puts the colour first: one already there moves to the front, a new one
// is inserted and the eighth drops out when eight are held.
void push_recent_color(RecentColors& recent, const Rgb& colour);

}  // namespace tavelu::desktop
