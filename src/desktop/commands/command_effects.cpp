/*
 * Carries out desktop commands on the App. perform_desktop_command picks an effect by the
 * command's variant, and a command that is only a number goes on to perform_ui_command. Changes to
 * the document run as named actions through run_desktop_action, while brush, colour and view
 * settings are written to app.brush_mirror. Some effects append another command to
 * app.commands.queued instead of acting, so that it passes the processor's steps as a command of
 * its own.
 */
#include "desktop/windows/color_drafts/color_draft_window.h"
#include "desktop/commands/command_effects.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "application/session/painting_session.h"
#include "common/text_key.h"
#include "configuration/keymap.h"
#include "desktop/actions/brush_view_push.h"
#include "desktop/actions/canvas_contact.h"
#include "desktop/actions/frame_state.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/canvas/gestures/canvas_gestures.h"
#include "desktop/canvas/view_mapping.h"
#include "desktop/commands/brush_steps.h"
#include "desktop/commands/command_ids.h"
#include "desktop/commands/command_search.h"
#include "desktop/commands/dock_commands.h"
#include "desktop/commands/file_commands.h"
#include "desktop/windows/canvas_dialogs/canvas_size_dialog.h"
#include "desktop/windows/canvas_dialogs/image_size_dialog.h"
#include "desktop/windows/canvas_dialogs/trim_dialog.h"
#include "desktop/panels/brush/pressure_editor.h"
#include "desktop/panels/layers/group_operations.h"
#include "desktop/panels/layers/layer_labels.h"
#include "desktop/panels/brush/tool_recall.h"
#include "desktop/actions/action_launch.h"
#include "desktop/requests/desktop_command_value.h"
#include "desktop/requests/panel_requests.h"
#include "desktop/windows/replay/replay_window.h"
#include "desktop/transform/free_transform_window.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

namespace {

using configuration::DesktopCommand;

// Status text for an id that no branch of perform_ui_command takes.
constexpr const char* no_handler_text = tr_key("Adjust This in Settings or Panel Tabs");

// Runs an action without arguments and drops its result; a caller that depends on the outcome
// calls run_desktop_action itself.
void run_plain(App& app, std::string_view action) { run_desktop_action(app, action, json::Value::object()); }

// The session's tool is kept twice outside the session, in the actions state and in the canvas
// input. Both are set together here, after actions that may have changed the tool, so that they
// agree.
void refresh_tool_copy(App& app) {
  app.actions.tool_kind = static_cast<std::uint8_t>(app.session().tool_kind);
  app.canvas.input.tool_copy = app.actions.tool_kind;
}

// Zooms about the middle of the canvas rectangle, not of the document. It works on copies of the
// view and the image rectangle, so when zoom_about_point returns false neither the mirror nor the
// placement has changed.
void zoom_about_centre(App& app, float factor) {
  const CanvasPlacement& placement = app.canvas.placement;
  CanvasView view{app.brush_mirror.zoom, app.brush_mirror.pan_x, app.brush_mirror.pan_y, app.brush_mirror.fit};
  ViewRect image = placement.image;
  const ViewPoint centre{(placement.canvas.min.x + placement.canvas.max.x) / 2,
                         (placement.canvas.min.y + placement.canvas.max.y) / 2};
  if (!zoom_about_point(view, placement.canvas, image, placement.document, centre, factor)) return;
  app.brush_mirror.zoom = view.zoom;
  app.brush_mirror.pan_x = view.pan_x;
  app.brush_mirror.pan_y = view.pan_y;
  app.brush_mirror.fit = view.fit;
  // Stored along with the view: a second zoom command in the same drain reads this rectangle and
  // must start from the zoomed one.
  app.canvas.placement.image = image;
}

// The digit memory lives in app.commands and so outlasts a single command, which is how two key
// presses can form one percentage. Without an ImGui context the time is taken as 0, since GetTime
// needs one.
void opacity_digit(App& app, std::uint8_t digit) {
  const double seconds = ImGui::GetCurrentContext() != nullptr ? ImGui::GetTime() : 0.0;
  app.brush_mirror.opacity = apply_opacity_digit(app.commands.opacity_digits, digit, opacity_digit_time(seconds));
}

// Reads the settings file again and replaces app.settings as a whole, so changes held only in
// memory are lost. If the load fails, the old settings stay and just the status text changes.
void reload_bindings(App& app) {
  auto loaded = configuration::load_settings_file(app.settings.path);
  if (!loaded.ok()) {
    app.status_text = loaded.error();
    return;
  }
  // The assignment below overwrites the whole settings object, path included, so the path is set
  // aside and put back; the next reload then reads the same file.
  const std::filesystem::path path = app.settings.path;
  app.settings = std::move(loaded).value();
  app.settings.path = path;
  rebuild_keymap(app);
  app.status_text = tr_key("UI and Shortcuts Reloaded");
}

// The default shortcuts and the user's presets go into the file together;
// a failed write puts both previous sections back.
void reset_bindings(App& app) {
  // Copied before the defaults overwrite it, because the failure branch has no other source for
  // the user's shortcuts.
  configuration::Keymap previous = app.settings.keybindings;
  app.settings.keybindings = configuration::default_keymap();
  rebuild_keymap(app);
  // The exchange puts the session's preset library into the settings and returns the one that was
  // there, kept for the failure branch.
  configuration::LibraryWire old_library = std::exchange(app.settings.brush_presets, app.session().presets.library);
  if (std::optional<std::string> failed = save_settings(app)) {
    app.settings.keybindings = std::move(previous);
    app.settings.brush_presets = std::move(old_library);
    app.status_text = std::move(*failed);
  }
}

// Closes these dialogs and ends the canvas contact in one go. A Cancel from the queue gets here
// only when liquify_claim and cancel_cascade both passed it on, for instance because nothing was
// open or a window such as the new canvas dialog was.
void cancel_everything(App& app) {
  OpenDialogs& dialogs = app.actions.dialogs;
  dialogs.palette.reset();
  dialogs.run_command.reset();
  close_action_form(app);
  close_color_draft_window(app);
  dialogs.new_canvas.reset();
  dialogs.export_png.reset();
  dialogs.canvas_geometry.reset();
  close_free_transform(app);
  end_canvas_contact(app);
}

// The catalog command with this code: its action starts at once.
bool start_plugin_command(App& app, std::uint32_t id) {
  // The first command with a matching code wins, and the result tells perform_ui_command whether
  // to look further.
  for (const configuration::PluginCommand& command : app.settings.keybindings.plugin_commands) {
    if (command.command_code != id) continue;
    open_action_form(app, command.action, json::Value::object());
    if (command.action == "layer.rename.focus" || command.action == "layer.find")
      app.environment.main_window.repaints().request_repaint();
    return true;
  }
  return false;
}

// A table row whose command is another: that command joins the queue.
bool requeue_table_command(App& app, std::uint32_t id) {
  for (const configuration::CommandEntry& entry : configuration::command_table()) {
    if (entry.command_code != id) continue;
    // A row of another kind has no command to hand on, so the id goes back to perform_ui_command
    // for its own branches.
    if (entry.action.kind != configuration::CommandKind::run_command) return false;
    // A row that names its own id would be queued again each time it was taken out, and the drain
    // loop would never end.
    if (entry.action.command == ui_command(id)) return false;
    app.commands.queued.emplace_back(entry.action.command);
    return true;
  }
  return false;
}

// The ids run left, right, up, down, first for the small step and then for the large one. Id 10182
// is 6 past nudge_first, 6 % 4 is 2, so it moves up, and as it is not below 10180 the step is
// large. The id must have passed is_nudge: a lower one would wrap around in the unsigned
// subtraction.
void nudge(App& app, std::uint32_t id) {
  static constexpr const char* directions[] = {"left", "right", "up", "down"};
  json::Value args{{"direction", directions[(id - command_id::nudge_first) % 4]},
                   {"large", id >= command_id::nudge_large_first}};
  // A linked layer takes its whole linked set along.
  auto linked = resolve_movement_targets(app.session());
  // When the targets can't be resolved nothing moves; the reason goes to the status text.
  if (!linked.ok()) {
    app.status_text = linked.error().message;
    return;
  }
  // Without a linked set neither argument is sent, and the action gets just the direction and the
  // step size.
  if (linked.value()) {
    args["layer_ids"] = *linked.value();
    args["target"] = "layer";
  }
  run_desktop_action(app, "canvas.nudge", std::move(args));
  refresh_tool_copy(app);
}

// The order matters: the contact ends, the mirror's changes are pushed, and then the colours are
// read from the session. Read before the push, they could still be those from before the latest
// colour change.
void fill_layer(App& app, bool foreground) {
  end_canvas_contact(app);
  push_brush_changes(app);
  const engine::Parameters& brush = app.session().parameters;
  // A NaN or infinite opacity is sent as null, because JSON has no such numbers.
  const float opacity = app.brush_mirror.opacity;
  run_desktop_action(app, "layer.fill_color",
                     json::Value{{"color", foreground ? brush.color : brush.background_color},
                                 {"opacity", std::isfinite(opacity) ? json::Value(opacity) : json::Value(nullptr)}});
}

void next_pressure_curve(App& app) {
  const float gamma = app.brush_mirror.pressure_gamma;
  apply_pressure_gamma(app, gamma < 0.9f ? 1.0f : gamma < 1.3f ? 1.7f : 0.65f);
}

// Through the Layers panel's group routine while nothing holds the canvas,
// so the panel follows (a new group active, its name field focused).
void group_command(App& app, std::string_view action) {
  const CanvasInputState& input = app.canvas.input;
  // The processor leaves the contact alone for ids 10200 and 10201, so a stroke or drag may still
  // be under way here. In that case the action runs directly, without the panel's routine and
  // without showing the panel.
  const bool idle = app.session().contact.idle() && input.brush_adjust.phase != BrushAdjustPhase::live &&
                    !input.contact && !input.stroke && !input.pen_contact && !input.pointer;
  if (!idle) {
    // Named as the panel's routine names it.
    json::Value args = json::Value::object();
    if (action == "group.create_selected") args["name"] = new_group_name(app.session().document);
    run_desktop_action(app, action, std::move(args));
    return;
  }
  if (run_group_action(app, Action{std::string(action), json::Value::object(), std::nullopt}) &&
      action == "group.create_selected") {
    // The routine has given the window that holds the panel the keyboard.
    show_panel(app, PanelKind::layers);
  }
}

// Ids that need no case of their own, because their table row's id is itself the action to run.
// The gaps belong to others: 10173 and 10174 open dialogs and 10176 to 10183 are nudges.
bool table_action(std::uint32_t id) {
  return (id >= 10154 && id <= 10172) || id == 10175 || (id >= 10184 && id <= 10186);
}

// Sets the name in memory; the settings file is not written here.
void theme(App& app, const char* name) { app.settings.ui.theme = name; }

}  // namespace



// Tries the plugin commands first, then table rows that stand for another command, the switch, the
// number ranges and last the table's own actions; the first match ends the search. A plugin
// command whose code equals a number below therefore takes that number over. An id that matches
// nothing just sets the status text.
void perform_ui_command(App& app, std::uint32_t id) {
  if (start_plugin_command(app, id)) return;
  if (requeue_table_command(app, id)) return;
  switch (id) {
    case 10110: return show_panel(app, PanelKind::color);
    case 10111: return show_panel(app, PanelKind::brush);
    case 10130: return show_panel(app, PanelKind::nodes);
    // Queued rather than called; the processor empties the queue in a loop, so the command still
    // runs in the same drain.
    case 10120: app.commands.queued.emplace_back(named_command(CommandVariant::toggle_panels)); return;
    case 10121:
    case 67: return reset_dock_layout_to_screen(app);
    case 10122: return group_panel_tabs(app, PanelKind::brush, PanelKind::color);
    case 10123: return group_panel_tabs(app, PanelKind::layers, PanelKind::navigator);
    case 10131: return open_replay_window(app);
    case 10140: return run_plain(app, "layer.duplicate");
    case 10142: return fill_layer(app, true);
    case 10143: return fill_layer(app, false);
    case 10144: return open_canvas_size_dialog(app, false);
    case 10145: return open_canvas_size_dialog(app, true);
    // The processor leaves a contact in place when command_holds_canvas says so, hence the cases
    // that need it gone end it themselves before their action runs.
    case 10146: end_canvas_contact(app); return run_plain(app, "layer.merge_down");
    case 10147: return run_plain(app, "layer.merge_visible");
    case 10148: end_canvas_contact(app); return run_plain(app, "layer.flatten");
    case 10149: end_canvas_contact(app); return run_plain(app, "layer.stamp_visible");
    case 10150: end_canvas_contact(app); return run_plain(app, "selection.all");
    case 10151: end_canvas_contact(app); return run_plain(app, "selection.deselect");
    case 10152: end_canvas_contact(app); return run_plain(app, "selection.reselect");
    case 10153: end_canvas_contact(app); return run_plain(app, "selection.invert");
    case 10173: return open_image_size_dialog(app);
    case 10174: return open_trim_dialog(app);
    case 10187:
      // The tool copies are refreshed only if the merge went through.
      if (run_desktop_action(app, "layer.merge", json::Value::object())) refresh_tool_copy(app);
      return;
    case 10200: return group_command(app, "group.create_selected");
    case 10201: return group_command(app, "group.ungroup_parent");
    case command_id::application_close: return close_application_command(app);
    case command_id::clear_layer: return clear_layer_command(app);
    case 51: app.brush_mirror.pressure_size = !app.brush_mirror.pressure_size; return;
    case 52: app.brush_mirror.pressure_opacity = !app.brush_mirror.pressure_opacity; return;
    case 53: return next_pressure_curve(app);
    case 60: return toggle_panel(app, PanelKind::brush);
    case 62: return mirror_main_layout(app);
    case 63: return theme(app, "light");
    case 64: return theme(app, "warm");
    case 65: return theme(app, "graphite");
    case 66:
    case 79: app.commands.queued.emplace_back(named_command(CommandVariant::preferences)); return;
    case 68: app.commands.queued.emplace_back(named_command(CommandVariant::reload_bindings)); return;
    // Ids 72 to 74 set directly the three curves that id 53 cycles through.
    case 72: return apply_pressure_gamma(app, 0.65f);
    case 73: return apply_pressure_gamma(app, 1.0f);
    case 74: return apply_pressure_gamma(app, 1.7f);
    default: break;
  }
  // The range check keeps the index inside the array: 76 gives entry 1, a stabilizer of 0.35. A
  // longer range needs a longer array, here and in the two blocks below.
  if (id >= 75 && id <= 78) {
    static constexpr float stabilizers[] = {0.0f, 0.35f, 0.7f, 1.0f};
    app.brush_mirror.stabilizer = stabilizers[id - 75];
    return;
  }
  if (id >= 820 && id <= 825) {
    static constexpr const char* presets[] = {"pencil", "ink", "paint", "soft", "marker", "erase"};
    return recall_tool_selection(app, presets[id - 820]);
  }
  if (id >= 840 && id <= 849) {
    static constexpr float diameters[] = {1, 2, 3, 5, 8, 12, 20, 35, 60, 100};
    // The array holds diameters but the mirror holds a radius, hence the half: id 845 is entry 5,
    // diameter 12, radius 6.
    app.brush_mirror.radius = diameters[id - 840] / 2;
    return;
  }
  if (is_nudge(id)) return nudge(app, id);
  if (table_action(id)) {
    // The row's id doubles as the action name. If no row has the code, nothing runs and the status
    // text stays as it is.
    for (const configuration::CommandEntry& entry : configuration::command_table())
      if (entry.command_code == id) {
        run_plain(app, entry.id);
        break;
      }
    // After these two the tool copies are taken again, whether or not the action succeeded.
    if (id == 10185 || id == 10186) refresh_tool_copy(app);
    return;
  }
  app.status_text = no_handler_text;
}

// Most brush and view variants are settled right here by writing to the mirror; the others hand
// over to an action, a window or a file command.
void perform_desktop_command(App& app, DesktopCommand command) {
  BrushMirror& brush = app.brush_mirror;
  switch (variant_of(command)) {
    case CommandVariant::brush: return recall_tool_selection(app, "brush");
    case CommandVariant::eraser: return recall_tool_selection(app, "eraser");
    case CommandVariant::picker: return recall_tool_selection(app, "picker");
    case CommandVariant::hand: return recall_tool_selection(app, "hand");
    case CommandVariant::zoom: return recall_tool_selection(app, "zoom");
    case CommandVariant::undo: return run_plain(app, "history.undo");
    case CommandVariant::redo: return run_plain(app, "history.redo");
    case CommandVariant::new_: return new_canvas_command(app);
    case CommandVariant::open: return open_artwork_command(app);
    case CommandVariant::save: return save_project(app, false);
    case CommandVariant::save_as: return save_project(app, true);
    case CommandVariant::export_: return export_png_command(app);
    case CommandVariant::new_layer: return run_plain(app, "layer.add");
    case CommandVariant::fit: brush.fit = true; return;
    case CommandVariant::actual_pixels:
      brush.fit = false;
      // The zoom counts in points, so one image pixel per screen pixel is the inverse of the
      // pixels per point: at a scale of 2 the zoom is 0.5. The lower limit prevents a division by
      // zero when the scale is 0. Fit is switched off above because this sets an explicit zoom.
      brush.zoom = 1.0f / std::max(app.frame.pixels_per_point, 1e-6f);
      brush.pan_x = 0;
      brush.pan_y = 0;
      return;
    // 0.8 is 1 / 1.25, so one step in and one step out cancel each other unless a zoom limit cuts
    // in.
    case CommandVariant::zoom_in: return zoom_about_centre(app, 1.25f);
    case CommandVariant::zoom_out: return zoom_about_centre(app, 0.8f);
    case CommandVariant::preferences: return open_settings_window(app, keep_settings_page);
    case CommandVariant::show_shortcuts: return open_settings_window(app, keyboard_shortcuts_page);
    case CommandVariant::toggle_panels: return toggle_panels(app);
    case CommandVariant::toggle_layers: return toggle_panel(app, PanelKind::layers);
    // The ladder counts in diameters and the mirror in radii, so the value is doubled on the way
    // in and halved on the way out: radius 6 enters as 12.
    case CommandVariant::smaller_brush: brush.radius = step_brush_diameter(2 * brush.radius, false) / 2; return;
    case CommandVariant::larger_brush: brush.radius = step_brush_diameter(2 * brush.radius, true) / 2; return;
    // Hardness moves by quarters and is held within 0 to 1. The clamp can shift the grid: from 0.9
    // one step harder gives 1.0, and one step softer then gives 0.75.
    case CommandVariant::softer_brush: brush.hardness = std::max(0.0f, brush.hardness - 0.25f); return;
    case CommandVariant::harder_brush: brush.hardness = std::min(1.0f, brush.hardness + 0.25f); return;
    case CommandVariant::opacity_digit: return opacity_digit(app, command.digit);
    case CommandVariant::default_colors:
      brush.foreground = {0, 0, 0};
      brush.background = {255, 255, 255};
      return;
    case CommandVariant::swap_colors: std::swap(brush.foreground, brush.background); return;
    case CommandVariant::open_palette: return open_command_palette(app);
    case CommandVariant::reload_bindings: return reload_bindings(app);
    case CommandVariant::reset_bindings: return reset_bindings(app);
    case CommandVariant::cancel: return cancel_everything(app);
    case CommandVariant::ui_command: return perform_ui_command(app, command.code);
  }
}

}  // namespace tavelu::desktop
