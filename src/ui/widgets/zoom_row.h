#pragma once
// The Navigator's zoom row: Zoom Out, Fit to Window and Zoom In as command
// buttons, then the zoom as a percentage. It changes no view itself: the
// caller queues the command of the button that was clicked.

#include <string>

#include "ui/widgets/key_caps.h"

namespace tavelu::ui {

enum class ZoomRowChoice { none, zoom_out, fit, zoom_in };

struct ZoomRowButtons {
  CommandButton zoom_out;
  CommandButton fit;
  CommandButton zoom_in;
};

// The zoom factor × 100 with one decimal and "%": 0.125 gives "12.5%".
std::string zoom_percent_text(float zoom);

ZoomRowChoice show_zoom_row(float zoom, const ZoomRowButtons& buttons, const ShortcutReader& reader, float icon_points,
                            float control_height);

}  // namespace tavelu::ui
