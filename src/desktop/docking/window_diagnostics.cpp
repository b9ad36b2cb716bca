/*
 * Builds the JSON that describes how the windows are drawn and stores it in the session. The main
 * window and the native windows go through the same material and frame helpers, so their reports
 * have the same form. The appearance part is built by one function, which the staleness check
 * calls again to compare the stored settings with the current ones.
 */
#include "desktop/docking/window_diagnostics.h"

#include <cmath>
#include <string>

#include "common/utf8.h"

namespace tavelu::desktop {

namespace {

// Null covers two cases: no bridge facts at all, or facts whose material outcome is still open. In
// the second case the frame is still reported.
json::Value material_or_null(const std::optional<WindowBridgeFacts>& bridge) {
  return bridge && bridge->material ? material_report_value(*bridge->material) : json::Value(nullptr);
}

json::Value frame_or_null(const std::optional<WindowBridgeFacts>& bridge) {
  return bridge ? frame_style_report(bridge->frame) : json::Value(nullptr);
}

// The order sets which cause wins: the app's own setting first, then a disabled system setting,
// then the negotiation. With requested and native_negotiated both true but transparency disabled,
// the reason is "system_transparency_disabled".
std::string_view material_reason(const MaterialState& state) {
  if (!state.requested) return "disabled_in_app";
  switch (state.system_transparency) {
    case SystemTransparency::disabled: return "system_transparency_disabled";
    case SystemTransparency::enabled:
      return state.native_negotiated ? "system_backdrop_negotiated" : "native_backdrop_unavailable";
    case SystemTransparency::unknown: break;
  }
  // Reached only when the system setting is unknown.
  return state.native_negotiated ? "system_preference_unknown" : "native_backdrop_unavailable";
}

}  // namespace

json::Value material_report_value(const MaterialState& state) {
  json::Value transparency(nullptr);
  // Unknown stays null, so a reader can tell it from a setting that is off.
  if (state.system_transparency != SystemTransparency::unknown)
    transparency = state.system_transparency == SystemTransparency::enabled;
  // An unknown system setting does not rule out translucency: requested, negotiated and unknown
  // gives translucent_surfaces true with the reason "system_preference_unknown".
  return json::Value{
      {"requested", state.requested},
      {"native_negotiated", state.native_negotiated},
      {"system_transparency_enabled", std::move(transparency)},
      {"translucent_surfaces", state.requested && state.native_negotiated &&
                                   state.system_transparency != SystemTransparency::disabled},
      {"reason", material_reason(state)},
      {"desktop_backdrop_verified", false},
  };
}

json::Value frame_style_report(const FrameStyleBits& bits) {
  return json::Value{
      {"native_caption_bits", bits.caption_bits}, {"native_edge_bits", bits.edge_bits},
      {"sunken_client_edge", bits.sunken_client_edge}, {"sizing_edge", bits.sizing_edge},
      {"resize_frame", bits.resize_frame},             {"system_menu", bits.system_menu},
      {"minimize_box", bits.minimize_box},             {"maximize_box", bits.maximize_box},
  };
}

json::Value window_diagnostics_value(const WindowDiagnosticsSources& sources) {
  json::Value native_windows = json::Value::array();
  for (const auto& [surface, window] : sources.native_windows)
    native_windows.push_back(json::Value{
        {"surface", surface}, {"material", material_or_null(window.bridge)}, {"frame", frame_or_null(window.bridge)}});
  return json::Value{
      {"renderer", renderer_name},
      {"appearance", diagnostics_appearance(sources.appearance)},
      // A path that is not UTF-8 is shown with replacement characters.
      {"settings_path", lossy_utf8(sources.settings_path.string())},
      {"root_material", material_or_null(sources.main_window)},
      {"root_frame", frame_or_null(sources.main_window)},
      {"native_windows", std::move(native_windows)},
      {"capture",
       {{"source", "opengl_framebuffer"},
        {"includes_desktop_backdrop", false},
        {"root_action", "ui.capture"},
        {"panel_action", "window.capture"},
        {"status_action", "window.list"}}},
      {"note", diagnostics_note},
  };
}

json::Value diagnostics_appearance(const configuration::Appearance& appearance) {
  const float opacity = appearance.surface_opacity;
  // A non-finite opacity becomes null here, which also keeps the staleness check stable: null
  // equals null, while NaN would differ from itself and look stale every time.
  return json::Value{
      {"theme", appearance.theme},
      {"window_blur", appearance.window_blur},
      {"surface_opacity", std::isfinite(opacity) ? json::Value(static_cast<double>(opacity)) : json::Value(nullptr)}};
}

// A value that is not an object, or has no "appearance" member, counts as stale. Otherwise the
// whole member is compared, so a change to any of its three settings is enough.
bool diagnostics_appearance_stale(const json::Value& diagnostics, const configuration::Appearance& appearance) {
  if (!diagnostics.is_object()) return true;
  const auto shown = diagnostics.find("appearance");
  return shown == diagnostics.end() || *shown != diagnostics_appearance(appearance);
}

void publish_window_diagnostics(application::PaintingSession& session, const WindowDiagnosticsSources& sources) {
  session.desktop_diagnostics = window_diagnostics_value(sources);
}

}  // namespace tavelu::desktop
