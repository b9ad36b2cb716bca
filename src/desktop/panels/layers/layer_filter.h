#pragma once
// The Layers panel's filter: search text and four choices, one per document.

#include <cstdint>
#include <string>

namespace tavelu::desktop {

struct LayerFilter {
  std::string query;
  // 0 hidden only, 1 visible only, 2 any.
  std::uint8_t visible = 2;
  // 0 unselected only, 1 selected only, 2 any.
  std::uint8_t selected = 2;
  // 0 any, 1 locked, 2 unlocked, 3 pixel-locked, 4 position-locked, 5 alpha-locked.
  std::uint8_t lock = 0;
  // 255 any, 0 no label, 1..7 a label.
  std::uint8_t color_label = 255;

  bool active() const { return !query.empty() || visible != 2 || selected != 2 || lock != 0 || color_label != 255; }
  bool operator==(const LayerFilter&) const = default;
};

}  // namespace tavelu::desktop
