#pragma once
// The window diagnostics value: the renderer, the appearance settings that
// bear on translucency, the settings path, the material and frame style of
// the main window and of every native window, and the capture facts. Rebuilt
// whole at every publication and kept in the session, where window.list
// reports it.

#include <filesystem>
#include <optional>
#include <string_view>

#include "application/session/painting_session.h"
#include "common/json/json.h"
#include "configuration/appearance.h"
#include "desktop/docking/native_window_report.h"
#include "desktop/docking/window_bridge_facts.h"

namespace tavelu::desktop {

inline constexpr std::string_view renderer_name = "OpenGL 3.3 (Dear ImGui over GLFW)";
inline constexpr std::string_view diagnostics_note =
    "Native negotiation does not verify a visible backdrop. The window manager or compositor may apply "
    "accessibility, battery or hardware fallbacks. Renderer PNGs exclude the desktop compositor.";

// {"requested", "native_negotiated", "system_transparency_enabled" (null when
// unknown), "translucent_surfaces", "reason", "desktop_backdrop_verified"}.
json::Value material_report_value(const MaterialState& state);

// The eight style members; the caption and edge bits as numbers.
json::Value frame_style_report(const FrameStyleBits& bits);

struct WindowDiagnosticsSources {
  const configuration::Appearance& appearance;
  const std::filesystem::path& settings_path;
  // None while the main window is not attached to the bridge.
  const std::optional<WindowBridgeFacts>& main_window;
  const NativeWindowReports& native_windows;
};

json::Value window_diagnostics_value(const WindowDiagnosticsSources& sources);

// {"theme", "window_blur", "surface_opacity" (null when not finite)}: the
// value's "appearance" member.
json::Value diagnostics_appearance(const configuration::Appearance& appearance);

// The value was built from other appearance settings than these: what it
// reports of them is out of date.
bool diagnostics_appearance_stale(const json::Value& diagnostics, const configuration::Appearance& appearance);

// Stores the value in place of the session's previous one.
void publish_window_diagnostics(application::PaintingSession& session, const WindowDiagnosticsSources& sources);

}  // namespace tavelu::desktop
