#include "desktop/app/recent_colors.h"

#include <algorithm>

namespace tavelu::desktop {

void push_recent_color(RecentColors& recent, const Rgb& colour) {
  auto begin = recent.entries.begin();
  auto end = begin + recent.count;
  auto found = std::find(begin, end, colour);
  if (found == end) {
    if (recent.count < recent_color_capacity) ++recent.count;
    found = begin + recent.count - 1;
  }
  // Everything before the slot moves one place back.
  std::move_backward(begin, found, found + 1);
  recent.entries[0] = colour;
}

}  // namespace tavelu::desktop
