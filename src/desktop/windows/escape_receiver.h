#pragma once
// Which open window an Escape press of this frame belongs to: only the one
// on top among those that take Escape, so one press never closes two.

#include <cstdint>
#include <optional>

namespace tavelu::desktop {

struct App;

enum class EscapeWindow : std::uint8_t { settings, run_command, color_draft, palette, new_canvas, geometry, export_png };

// Worked out once a frame, before any of them is drawn; none without a
// press or an open window.
std::optional<EscapeWindow> escape_window(const App& app);

}  // namespace tavelu::desktop
