#pragma once
// The interface's copy of the session's brush and view: the panels edit it,
// and the differences go back to the session as brush.set and view.set.

#include <array>
#include <cstdint>

#include "application/session/painting_session.h"

namespace tavelu::desktop {

using Rgb = std::array<std::uint8_t, 3>;

struct BrushMirror {
  float radius = 0;
  float opacity = 0;
  float hardness = 0;
  float stabilizer = 0;
  float pressure_gamma = 0;
  float minimum_radius = 0;
  bool pressure_size = false;
  bool pressure_opacity = false;
  Rgb foreground{0, 0, 0};
  Rgb background{255, 255, 255};
  float zoom = 1;
  float pan_x = 0;
  float pan_y = 0;
  bool fit = true;

  bool operator==(const BrushMirror&) const = default;
};

// The session's brush and view; a colour text that is not "#RRGGBB" shows
// black for the foreground and white for the background.
BrushMirror mirror_of_session(const application::PaintingSession& session);

// The "brush.set" arguments of the mirror's fields that differ from the
// session's brush; an empty object when none does.
json::Value brush_changes(const BrushMirror& mirror, const application::PaintingSession& session);

// "#RRGGBB", upper case.
std::string rgb_text(const Rgb& rgb);

}  // namespace tavelu::desktop
