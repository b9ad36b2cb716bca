#pragma once
// The canvas dialogs' step of the frame: New Canvas, then the geometry
// slot (Trim, Image Size, or Canvas Size and Crop), then Export PNG. The
// frame's Escape press goes to the one `escape` names.

#include <optional>

#include "desktop/windows/escape_receiver.h"

namespace tavelu::desktop {

struct App;

void run_canvas_dialog_windows(App& app, std::optional<EscapeWindow> escape);

}  // namespace tavelu::desktop
