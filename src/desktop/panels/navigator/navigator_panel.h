#pragma once
// The Navigator tab: the whole document small, the canvas's visible area
// framed on it, a click or drag that centres the canvas on the point under
// the pointer, the zoom row and the document's size.

#include <optional>

#include "desktop/canvas/view_mapping.h"

namespace tavelu::desktop {

struct App;

// The height of the picture's region: the document's shape at the given
// width, at most 150, within the room left above the zoom row (at least 40).
float navigator_region_height(float available_width, float available_height, float reserved, float width,
                              float height);

struct NavigatorPicture {
  ViewRect rect;
  float scale = 1;
};
// The document fitted inside the region with 2 points around it, centred.
NavigatorPicture navigator_picture(ViewRect region, float width, float height);

// The pan that centres the canvas on the document point under `pointer`.
struct NavigatorPan {
  float x = 0;
  float y = 0;
};
NavigatorPan navigator_pan(const NavigatorPicture& picture, ViewPoint pointer, float width, float height, float zoom,
                           MirrorFlags mirror);

// The canvas's visible area on the picture, clipped to it; none when the
// area is empty.
std::optional<ViewRect> navigator_frame(const NavigatorPicture& picture, ViewRect visible, ViewPoint origin, float zoom,
                                        float width, float height, MirrorFlags mirror);

void show_navigator_panel(App& app);

}  // namespace tavelu::desktop
