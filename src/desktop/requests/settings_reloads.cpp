#include "desktop/requests/settings_reloads.h"

#include <utility>

#include "application/brush/preset_library.h"
#include "application/startup/session_runtime.h"
#include "application/workbench/sampling_state.h"
#include "application/workbench/workbench_actions.h"
#include "common/json/indented_writer.h"
#include "common/text_key.h"
#include "configuration/settings.h"
#include "desktop/actions/canvas_contact.h"
#include "desktop/actions/frame_state.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/requests/request_openers.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

namespace {

// The request's file is the application's, and it loads.
std::optional<configuration::Settings> load_named_settings(App& app, const json::Value& request) {
  const auto value = request.find("value");
  if (value == request.end() || !value->is_string()) return std::nullopt;
  if (!same_settings_file(value->get<std::string>(), app.settings.path)) return std::nullopt;
  auto loaded = configuration::load_settings_file(app.settings.path);
  if (!loaded.ok()) {
    app.status_text = loaded.error();
    return std::nullopt;
  }
  return std::move(loaded).value();
}

bool flag_member(const json::Value& request, const char* key) {
  const auto found = request.find(key);
  return found != request.end() && *found == true;
}

}  // namespace

bool same_settings_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  const std::filesystem::path left = a.lexically_normal();
  const std::filesystem::path right = b.lexically_normal();
  auto l = left.begin();
  auto r = right.begin();
  for (; l != left.end() && r != right.end(); ++l, ++r) {
    // A trailing separator normalises to an empty last component.
    if (l->native() != r->native()) return false;
  }
  return l == left.end() && r == right.end();
}

void reload_settings(App& app, const json::Value& request) {
  std::optional<configuration::Settings> loaded = load_named_settings(app, request);
  if (!loaded) return;
  application::PaintingSession& session = app.session();
  const bool painting_changed = !(loaded->painting == app.settings.painting);
  if (auto swapped = application::replace_preset_library(session, *loaded); !swapped.ok()) {
    app.status_text = action_error_text(swapped.error());
    return;
  }
  SettingsDrafts& drafts = app.actions.settings;
  const bool window_open = app.settings_window.open;
  if (window_open) {
    // The session takes the loaded sections here, not from the window.
    drafts.previewed = previewed_sections(*loaded);
    // A section the file brings back as the desktop already had it (the
    // window's own save, or a write of other sections) leaves the session's
    // options and the window's revert point for them as they are.
    if (!(loaded->selection == app.settings.selection)) {
      if (drafts.painting) drafts.painting->selection = loaded->selection;
      run_desktop_action(app, "ui.dispatch",
                         json::Value{{"id", "selection.options"},
                                     {"value", configuration::selection_sampling_to_json(loaded->selection)}});
    }
    // The movement options in force follow the file below; a close puts
    // back what the window changed, not what the file brought.
    if (!(loaded->movement == app.settings.movement) && drafts.painting) drafts.painting->movement = loaded->movement;
    if (painting_changed && drafts.painting)
      application::apply_painting_preferences(drafts.painting->brush, loaded->painting);
    auto text = configuration::settings_to_json_text(*loaded);
    drafts.text = text.ok() ? std::move(text).value() : std::string();
  }
  const bool selection_differs = !(loaded->selection == session.selection_defaults);
  if (flag_member(request, "selection_changed") || selection_differs) end_canvas_contact(app);
  if (selection_differs) application::apply_selection_sampling_settings(session, loaded->selection);
  if (!(loaded->movement == session.movement_defaults))
    application::apply_movement_settings(session, loaded->movement);
  if (painting_changed) application::apply_painting_preferences(session.parameters, loaded->painting);
  app.actions.tool_kind = static_cast<std::uint8_t>(session.tool_kind);
  sync_brush_mirror(app);
  app.settings = std::move(*loaded);
  rebuild_keymap(app);
  // The revert point keeps the catalog's commands the rebuild attached.
  if (window_open) drafts.draft = app.settings;
  app.environment.main_window.repaints().request_repaint();
}

void reload_brush_presets(App& app, const json::Value& request) {
  std::optional<configuration::Settings> loaded = load_named_settings(app, request);
  if (!loaded) return;
  app.settings.brush_presets = loaded->brush_presets;
  SettingsDrafts& drafts = app.actions.settings;
  if (drafts.draft) drafts.draft->brush_presets = loaded->brush_presets;
  if (app.settings_window.open) {
    auto editor = json::parse(drafts.text);
    if (editor.ok() && editor->is_object()) {
      auto library = configuration::serialize_preset_library(app.session().presets.library);
      if (library.ok()) {
        (*editor)["brush_presets"] = std::move(library).value();
        std::string text;
        if (json::write_indented(*editor, text)) drafts.text = append_line_feed(std::move(text));
      }
    } else {
      app.status_text = tr_key("Preset library updated; the invalid settings JSON draft was kept");
    }
  }
  app.environment.main_window.repaints().request_repaint();
}

}  // namespace tavelu::desktop
