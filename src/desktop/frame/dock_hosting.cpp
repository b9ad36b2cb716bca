/*
 * Draws the dock area and decides when the window state is published again. Each frame,
 * `show_dock_area` refreshes the tab menu labels, records the area's rectangle in
 * `app.frame.dock_area` and draws the panels in a child window through `with_dock_services`, which
 * gathers what drawing needs from the App for one callback. `publish_window_state` then compares
 * the viewport's work area and the dock layout with what was last recorded, so it has to run after
 * drawing, when layout changes made in this frame are already in place.
 */
#include "desktop/frame/dock_hosting.h"

#include <imgui.h>

#include <cmath>
#include <string>

#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/app/update.h"
#include "desktop/docking/dock_hosts.h"
#include "desktop/canvas/canvas_idle.h"
#include "desktop/docking/windows_state.h"
#include "desktop/frame/look.h"
#include "desktop/frame/panel_bodies.h"
#include "desktop/windows/embedded_floats.h"
#include "desktop/windows/native/native_windows.h"
#include "i18n/thread_translation.h"
#include "i18n/tr.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

namespace {

// Runs for each label in every frame, so a change of language or catalog shows in the next frame;
// the string is written only when its text differs.
void translate_dock_label(std::string& label, const char* english) {
  const std::string_view translated =
      i18n::lookup_catalog_text(i18n::thread_translation_catalog(), i18n::current_language(), english);
  if (translated != label) label.assign(translated);
}

// Works in steps of 0.03125: 10.02 * 32 = 320.64 rounds to 321, which gives 10.03125. Exact
// comparison of rounded rectangles then ignores differences that land on the same step.
float round_32nd(float value) { return std::round(value * 32.0f) / 32.0f; }

}  // namespace

CaptionRect rounded_to_32nds(const CaptionRect& r) {
  return CaptionRect{round_32nd(r.min_x), round_32nd(r.min_y), round_32nd(r.max_x), round_32nd(r.max_y)};
}

// A missing entry publishes even in mid-stroke, and so does a moved content area. A pending layout
// change alone waits for `idle`: with (true, false, true, false) the answer is false, and it turns
// true once the canvas is idle.
bool should_publish_windows(bool entry_exists, bool content_changed, bool layout_change_pending, bool idle) {
  if (!entry_exists) return true;
  if (!layout_change_pending) return content_changed;
  return content_changed || idle;
}

// The services live on this stack frame, hold a pointer into the session's state entries and
// capture `app` by reference, so `draw` must not keep them after it returns.
void with_dock_services(App& app, const ui::ThemePalette& palette, const windowing::NativeWindow& window,
                        const std::function<void(DockServices&)>& draw) {
  const configuration::Appearance& look = app.settings.ui;
  const DockColours colours = dock_colours(palette);
  const auto actual = app.session().state_entries.find(std::string(windows_actual_state));
  const ui::InstalledFonts& fonts = installed_fonts(app);
  // A scale of zero or less would spoil the divisions below, so it counts as 1. At scale 1.5 a
  // frame x of 300 becomes 200 points.
  const float scale = window.content_scale() > 0 ? window.content_scale() : 1.0f;
  const windowing::ScreenRect frame = window.frame();
  DockServices services{
      .registry = app.runtime->registry,
      .appearance = look,
      .colours = colours,
      .plain_colours = colours,
      .windows_actual = actual == app.session().state_entries.end() ? nullptr : &actual->second,
      .chrome = app.dock.chrome,
      .document = DocumentTitleFacts{app.session().file_path, app.session().document.modified},
      .fonts = DockFonts{fonts.body, fonts.strong},
      .window = DockWindowFacts{DockPoint{static_cast<float>(frame.x) / scale, static_cast<float>(frame.y) / scale}},
      .send = [&app](Action action) { run_desktop_action(app, action.action, std::move(action.args)); },
      .draw_body = [&app](const PanelBody& body) { draw_panel_body(app, body); },
  };
  draw(services);
}

void show_dock_area(App& app, const ui::ThemePalette& palette, float top, float bottom) {
  DockTabMenuTexts& labels = app.dock.layout.translations.tab_context_menu;
  translate_dock_label(labels.close_button, tr_key("Hide Window"));
  translate_dock_label(labels.eject_button, tr_key("Float Window"));

  const configuration::Appearance& look = app.settings.ui;
  const ImVec2 origin = ImGui::GetWindowPos();
  const float width = ImGui::GetWindowSize().x;
  // The toolkit reads a child size of zero or below as "fill what is left", so such a region is
  // not drawn. `dock_area` then keeps its value from an earlier frame, while the labels are
  // already up to date.
  if (bottom - top < 1 || width < 1) return;
  const ImVec2 viewport = ImGui::GetMainViewport()->Pos;
  // Toolkit positions are screen positions; subtracting the viewport's makes them relative to the
  // main window. With origin and viewport both at y 50 and `top` 32, `min_y` is 32.
  app.frame.dock_area = rounded_to_32nds(CaptionRect{origin.x - viewport.x, origin.y + top - viewport.y,
                                                     origin.x + width - viewport.x, origin.y + bottom - viewport.y});
  ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y + top));
  const float margin = caption_margin(look.outer_padding);
  // A child without a border ignores this padding unless `AlwaysUseWindowPadding` is set, as it is
  // below.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(margin, margin));
  const bool shown = ImGui::BeginChild("##dock-central", ImVec2(width, bottom - top), false,
                                       ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar |
                                           ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_AlwaysUseWindowPadding);
  // The child took its padding in `BeginChild`; popping here keeps the margin from reaching
  // windows opened inside it.
  ImGui::PopStyleVar();
  if (shown) {
    with_dock_services(app, palette, app.environment.main_window, [&app](DockServices& services) {
      // A layout held aside (before a group was maximised, or by Toggle
      // Panels) is what "restore" brings back.
      show_main_dock_area(services, MainDockAreaInputs{app.dock.layout, app.dock.layout, app.dock.held.has_value()});
      // Floats whose window could not be made are drawn over the dock area.
      show_embedded_floats(app, services);
    });
    show_native_windows(app);
  }
  // Needed even when `BeginChild` returned false, or the toolkit's window stack is left
  // unbalanced.
  ImGui::EndChild();
}

void publish_window_state(App& app) {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  const CaptionRect content = rounded_to_32nds(CaptionRect{viewport->WorkPos.x, viewport->WorkPos.y,
                                                           viewport->WorkPos.x + viewport->WorkSize.x,
                                                           viewport->WorkPos.y + viewport->WorkSize.y});
  // An empty `content_rect` differs from any rectangle, so the first frame counts as changed.
  const bool changed = app.frame.content_rect != content;
  if (changed) app.frame.content_rect = content;
  const bool exists = app.session().state_entries.contains(std::string(windows_actual_state));
  const bool idle = canvas_idle(app);
  // The arrangement changed since the last publication, whatever changed
  // it (a command, a switch, the rectangles of a new layout laid out).
  const bool arranged = app.dock.published != app.dock.layout;
  if (should_publish_windows(exists, changed, app.layout_watch.dock_snapshot_changed_at.has_value(), idle) ||
      (arranged && idle))
    publish_windows(app);
}

}  // namespace tavelu::desktop
