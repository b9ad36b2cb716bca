#pragma once
// The cursors GLFW has no standard shape for, drawn here: black ink with a
// white outline, as RGBA8 images with their hot spot; the hidden pointer is
// a blank one.

#include <cstdint>
#include <vector>

#include "windowing/cursor_shape.h"

namespace tavelu::windowing::detail {

struct CursorImage {
  int width = 0;
  int height = 0;
  int hot_x = 0;
  int hot_y = 0;
  std::vector<std::uint8_t> rgba;
};

// Only for grab, zoom_in, move, resize_nwse, resize_nesw and hidden; others
// give an empty image.
CursorImage cursor_image(CursorShape shape);

}  // namespace tavelu::windowing::detail
