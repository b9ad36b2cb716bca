#pragma once
// What the request handler keeps in the App: the mark that a desktop
// command came through a request, and the toolbox and selection modes that
// requests set.

#include <cstdint>
#include <string>

namespace tavelu::desktop {

// Toolbox painting modes, in their request words' order: "brush" 0 ...
// "move" 8.
inline constexpr std::string_view painting_mode_names[] = {
    "brush", "fill", "gradient", "selection_rectangle", "selection_ellipse", "selection_lasso",
    "selection_polygon", "selection_wand", "move"};

struct DesktopRequestsState {
  // Set while the commands run for a "command" request, so the runner
  // performs them instead of queuing them again.
  bool command_from_request = false;
  std::uint8_t painting_mode = 0;
  // "replace", "add", "subtract" or "intersect".
  std::string selection_combine = "replace";
};

}  // namespace tavelu::desktop
