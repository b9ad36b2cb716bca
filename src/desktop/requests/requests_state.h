#pragma once
// What the request handler keeps in the App: the mark that a desktop
// command came through a request, and the toolbox and selection modes that
// requests set.

#include <cstdint>
#include <string>
#include <string_view>

namespace tavelu::desktop {

// Toolbox painting modes, in their request words' order: "brush" 0 ...
// "move" 8.
inline constexpr std::string_view painting_mode_names[] = {
    "brush", "fill", "gradient", "selection_rectangle", "selection_ellipse", "selection_lasso",
    "selection_polygon", "selection_wand", "move"};

// The toolbox's working mode, one byte: what the canvas does with a press
// and which option set the tool panels show. Values above 8 can be stored
// and read as a selection mode without the wand's rows.
enum class ToolboxMode : std::uint8_t {
  paint = 0,
  fill = 1,
  gradient = 2,
  rectangle_marquee = 3,
  ellipse_marquee = 4,
  lasso = 5,
  polygon_lasso = 6,
  magic_wand = 7,
  move = 8
};

struct DesktopRequestsState {
  // Set while the commands run for a "command" request, so the runner
  // performs them instead of queuing them again.
  bool command_from_request = false;
  std::uint8_t painting_mode = 0;
  // "replace", "add", "subtract" or "intersect".
  std::string selection_combine = "replace";

  ToolboxMode toolbox_mode() const { return static_cast<ToolboxMode>(painting_mode); }
  void set_toolbox_mode(ToolboxMode mode) { painting_mode = static_cast<std::uint8_t>(mode); }
};

}  // namespace tavelu::desktop
