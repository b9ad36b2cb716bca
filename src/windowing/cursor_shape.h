#pragma once
// The pointer shapes a window can show: the toolkit's own, and those the
// canvas and the docking code ask for (grab, grabbing, zoom-in, move,
// crosshair, hidden).

#include <cstdint>

namespace tavelu::windowing {

enum class CursorShape : std::uint8_t {
  arrow,
  text_input,
  hand,
  not_allowed,
  resize_horizontal,
  resize_vertical,
  resize_nwse,  // top-left to bottom-right
  resize_nesw,  // top-right to bottom-left
  grab,
  zoom_in,
  move,
  crosshair,
  hidden,
  // A closed hand: something is being dragged.
  grabbing,
};

}  // namespace tavelu::windowing
