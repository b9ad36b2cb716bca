#include "desktop/frame/frame_body.h"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

#include "application/session/replay_hooks.h"
#include "automation/request_answering.h"
#include "desktop/actions/action_launch.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/actions/brush_view_push.h"
#include "desktop/actions/canvas_contact.h"
#include "desktop/actions/frame_state.h"
#include "desktop/app/queued_commands.h"
#include "desktop/commands/shortcut_dispatch.h"
#include "desktop/dialogs/open_dialog.h"
#include "desktop/requests/desktop_requests.h"
#include "desktop/app/update.h"
#include "desktop/docking/tree_edits.h"
#include "desktop/docking/window_diagnostics.h"
#include "desktop/frame/caption_strip.h"
#include "desktop/frame/dock_hosting.h"
#include "desktop/frame/look.h"
#include "desktop/panels/brush/tool_recall.h"
#include "desktop/liquify/liquify_window.h"
#include "desktop/transform/free_transform_window.h"
#include "desktop/windows/canvas_dialogs/canvas_dialog_windows.h"
#include "desktop/windows/replay/frame_windows.h"
#include "i18n/thread_translation.h"
#include "i18n/tr.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;

std::uint64_t whole_microseconds(ui::Instant from, ui::Instant to) {
  if (to <= from) return 0;
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(to - from).count());
}

}  // namespace

i18n::ComposedText language_snapshot_status(const i18n::ComposedText& status, const std::vector<std::string>& errors) {
  if (!errors.empty()) {
    std::string joined;
    for (const std::string& error : errors) {
      if (!joined.empty()) joined += "; ";
      joined += error;
    }
    return i18n::compose_text("Language Pack Not Loaded: {}", {joined});
  }
  if (status.text().starts_with(language_pack_status)) return ready_status;
  return status;
}

// Steps 1 and 2.
FrameValues start_frame(App& app) {
  FrameValues frame;
  frame.start = app.clock().now();
  frame.tool_inputs_at_start = app.session().contact.timing.tool_input.count;
  frame.gesture = contact_snapshot(app.session());
  return frame;
}

// Step 3.
void pump_replay(App& app, const FrameValues& frame) {
  auto pumped = application::pump_replay_recording(app.session());
  if (pumped.ok()) return;
  reset_canvas_gestures_on_change(app, frame.gesture);
  drop_tool_recall(app);
  refresh_ui_after_action(app);
  app.status_text = action_error_text(pumped.error());
}

// Step 4.
void publish_workspace_state(App& app) {
  if (canvas_idle(app) || !app.session().state_entries.contains("workspaces.actual")) publish_workspaces_state(app);
}

// Steps 5 and 6.
void push_interface_copies(App& app) {
  push_brush_changes(app);
  if (canvas_free(app)) push_view_changes(app);
}

// Step 8.
std::size_t take_automation_requests(App& app, automation::RequestReceiver* requests,
                                     const std::optional<ContactSnapshot>& before) {
  if (requests == nullptr) return 0;
  const std::size_t taken = automation::answer_queued_requests(app.session(), *requests, app.clock().now());
  if (taken > 0) {
    reset_canvas_gestures_on_change(app, before);
    refresh_ui_after_action(app);
    app.status_text = ready_status;
  }
  return taken;
}

// Step 9.
void set_frame_language(App& app) {
  i18n::set_current_language(static_cast<i18n::Language>(static_cast<std::uint8_t>(app.settings.ui.language)));
}

// Step 10.
void take_language_snapshot(App& app, windowing::NativeWindow& window) {
  if (!app.locale_watcher) return;
  if (auto snapshot = app.locale_watcher->take_newest_snapshot()) {
    i18n::install_thread_translation_catalog(snapshot->catalog);
    // New texts may need glyphs the fonts in effect lack.
    install_ui_fonts(app, app.settings.ui);
    app.status_text = language_snapshot_status(app.status_text, snapshot->errors);
    app.frame.language_changed = true;
    app.frame.language_fonts_changed = true;
    window.repaints().request_repaint();
  }
  // The watcher wakes the window when the next one is there.
}

// Step 11.
void apply_appearance(App& app, windowing::NativeWindow& window) {
  const configuration::Appearance& look = app.settings.ui;
  // Characters drawn before the fonts had them; the new atlas repaints.
  bake_drawn_glyphs(app);
  if (look == app.applied_appearance) return;
  if (look.language != app.applied_appearance.language || font_sizes(look) != font_sizes(app.applied_appearance)) {
    install_ui_fonts(app, look);
    app.frame.language_changed = true;
    app.frame.language_fonts_changed = true;
  }
  apply_ui_visuals(app, look);
  app.applied_appearance = look;
  window.repaints().request_repaint();
  windowing::apply_window_frame_style(window.frame_style(), ui::rgb_word(theme_palette(look).border),
                                      look.theme == "graphite", window.maximised());
}

// Step 12: the window system here negotiates no backdrop; the window stays
// opaque and nothing changes from frame to frame.
bool negotiate_window_backdrop(App&) { return false; }

// Step 13: the main window's pen reports pumped into its queue and drained
// for the canvas of this frame; counted only while the Canvas tab lies in
// the main window, and dropped otherwise.
void drain_pen_samples(App& app) {
  WindowBridge& bridge = app.window_bridge;
  if (!bridge.pen_queue) return;
  if (bridge.pen_source) bridge.pen_source->pump(*bridge.pen_queue);
  const PenDrainStats batch = bridge.pen_queue->drain(bridge.pen_samples);
  const auto canvas = find_tab(app.dock.layout, PanelTab{PanelKind::canvas, 0});
  if (!canvas || canvas->surface != 0) {
    bridge.pen_samples.clear();
    return;
  }
  count_pen_drain(app, batch);
}

void count_pen_drain(App& app, const PenDrainStats& batch) {
  application::InkCounters& ink = app.session().drawing_performance.ink;
  if (batch.first_contact) {
    ink.queue.add(whole_microseconds(*batch.first_contact, app.clock().now()));
    ink.packets = application::saturating_sum(ink.packets, batch.contact_samples);
    ink.largest_batch = std::max(ink.largest_batch, batch.contact_samples);
  }
  ink.discarded = application::saturating_sum(ink.discarded, batch.dropped);
  ink.missing_history = application::saturating_sum(ink.missing_history, batch.skipped_history);
}

// Step 15: without a Canvas tab no pen sample has a canvas to reach,
// nothing there can be cancelled, a brush adjust drag or a symmetry
// placement has nothing to follow, and the canvas lies nowhere.
void forget_canvas_without_tab(App& app) {
  if (find_tab(app.dock.layout, PanelTab{PanelKind::canvas, 0})) return;
  app.window_bridge.pen_samples.clear();
  app.canvas.cancel = CanvasCancelStates{};
  app.canvas.input.brush_adjust.phase = BrushAdjustPhase::none;
  app.canvas.placement.canvas = nothing_rect();
  app.canvas.placement.image = nothing_rect();
  app.actions.placement.reset();
}

// Step 18.
void update_canvas_lock(App& app) {
  const ModalStates modal = modal_states(app);
  app.frame.lock = canvas_lock(modal);
  app.frame.keep_canvas_gestures = keeps_canvas_gestures(modal);
  // A dialog open beside the frame holds the canvas as a modal window does.
  if (dialog_open(app)) {
    app.frame.lock = CanvasLock{.locked = true, .passthrough = false};
    app.frame.keep_canvas_gestures = false;
  }
  if (app.frame.lock.locked && !app.frame.lock.passthrough && app.session().contact.active()) end_canvas_contact(app);
  // A movement goes on only under windows that hold the canvas for it.
  if (app.frame.lock.locked && !app.frame.keep_canvas_gestures && app.canvas.input.movement) end_canvas_contact(app);
  // The bars of floats in windows of their own are drawn in those windows'
  // frames; theirs stay until they draw again.
  std::erase_if(app.dock.chrome, [&app](const auto& entry) {
    const auto found = find_tab(app.dock.layout, entry.first);
    return !found || !app.dock.native.windows.contains(found->surface);
  });
}

// Steps 19 to 22.
void draw_window(App& app, windowing::NativeWindow& window, FrameValues& frame) {
  const configuration::Appearance look = app.settings.ui;
  frame.palette = apply_theme_style(app, look);
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->Pos);
  ImGui::SetNextWindowSize(viewport->Size);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ui::packed(frame.palette.background));
  constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                     ImGuiWindowFlags_NoScrollWithMouse;
  const bool shown = ImGui::Begin(main_frame_window_name, nullptr, flags);
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(3);
  if (shown) {
    const float strip = show_caption_strip(app, window, frame.palette);
    const float height = viewport->Size.y;
    // The view bar of the canvas shows the status line.
    show_dock_area(app, frame.palette, strip, height);
  }
  ImGui::End();
  publish_window_state(app);
}

// Step 23.
void publish_window_diagnostics_once(App& app, const FrameValues& frame) {
  const std::optional<json::Value>& diagnostics = app.session().desktop_diagnostics;
  if (frame.backdrop_changed || !diagnostics || diagnostics_appearance_stale(*diagnostics, app.settings.ui))
    publish_windows(app);
}

// Steps 27 and 28.
void finish_frame(App& app, const ui::FrameInput& input, const FrameValues& frame) {
  run_queued_commands(app);
  const bool focused = input.focused;
  if (std::optional<json::Value>& diagnostics = app.session().desktop_diagnostics;
      diagnostics && diagnostics->is_object()) {
    const auto member = diagnostics->find("framework_focused");
    if (member == diagnostics->end() || *member != focused) (*diagnostics)["framework_focused"] = focused;
  }
  const auto canvas = find_tab(app.dock.layout, PanelTab{PanelKind::canvas, 0});
  // The focus lost in this frame: whatever the canvas holds ends (a stroke,
  // a selection shape, a movement or a gradient). A window that had no
  // focus to lose paints on.
  if (input.focus_lost() && app.canvas.input.contact && canvas && canvas->surface == 0) {
    end_canvas_contact(app);
    app.canvas.input.pen_contact = false;
  }
  push_brush_changes(app);
  if (canvas_free(app)) push_view_changes(app);
  if (app.session().contact.timing.tool_input.count != frame.tool_inputs_at_start) {
    const ui::Instant now = app.clock().now();
    app.session().drawing_performance.input_ui.add(whole_microseconds(frame.start, now));
    app.frame.last_input_frame_end = now;
  }
}

void show_desktop_frame(App& app, windowing::NativeWindow& window, const ui::FrameInput& input) {
  app.frame.input = &input;
  app.frame.pixels_per_point = window.content_scale();
  FrameValues frame = start_frame(app);
  pump_replay(app, frame);
  publish_workspace_state(app);
  push_interface_copies(app);
  const std::optional<ContactSnapshot> before_requests = contact_snapshot(app.session());
  frame.requests_handled = take_automation_requests(
      app, app.action_service ? &app.action_service->requests() : nullptr, before_requests);
  set_frame_language(app);
  take_language_snapshot(app, window);
  apply_appearance(app, window);
  frame.backdrop_changed = negotiate_window_backdrop(app);
  drain_pen_samples(app);
  handle_desktop_requests(app);
  forget_canvas_without_tab(app);
  // The window that owns an open dialog takes no shortcuts.
  if (!dialog_open(app)) dispatch_shortcut_events(app);
  run_queued_commands(app);
  update_canvas_lock(app);
  // The document changed: the update step's quiet period starts again.
  if (app.session().revision != app.layout_watch.seen_revision) {
    app.layout_watch.seen_revision = app.session().revision;
    app.layout_watch.document_changed_at = app.clock().now();
  }
  if (ImGui::GetCurrentContext() != nullptr) {
    draw_window(app, window, frame);
    // One receiver for the frame's Escape, found before any window closes.
    const std::optional<EscapeWindow> escape = escape_window(app);
    show_frame_windows(app, escape);
    run_canvas_dialog_windows(app, escape);
    run_free_transform_window(app);
    run_liquify_window(app);
  }
  publish_window_diagnostics_once(app, frame);
  finish_command_tool_switch(app);
  finish_frame(app, input, frame);
  app.frame.input = nullptr;
}

}  // namespace tavelu::desktop
