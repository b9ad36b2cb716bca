/*
 * Holds the steps that open the settings window, save the settings and rebind shortcuts, with a
 * few helpers for layouts and previews. Opening fills the drafts from the session and from
 * app.settings. Saving sends app.settings through the settings.update action, so a caller has to
 * put its changes there first, as set_command_shortcuts does, and take them back when the save
 * fails. The saving functions return an empty optional for success and a message for failure.
 */
#include "desktop/actions/frame_state.h"

#include <utility>

#include "application/session/executor.h"
#include "application/workbench/sampling_state.h"
#include "common/json/emitter.h"
#include "configuration/shortcut.h"
#include "desktop/app/app.h"
#include "desktop/windows/canvas_dialogs/preview_display_image.h"

namespace tavelu::desktop {

configuration::MovementPreferences movement_in_force(const application::PaintingSession& session) {
  json::Value state = json::Value::object();
  // Only an override that exists is passed on, under its own entry name; otherwise the resolver
  // gets an empty object and the session's defaults.
  if (const auto entry = session.state_entries.find("movement.options"); entry != session.state_entries.end())
    state["movement.options"] = entry->second;
  return configuration::resolve_movement_options(state, session.movement_defaults);
}

PaintingDraft painting_draft_of(const application::PaintingSession& session) {
  PaintingDraft draft;
  draft.selection = application::current_selection_options(session);
  draft.movement = movement_in_force(session);
  draft.brush = session.parameters;
  draft.brush.color.clear();
  draft.brush.background_color.clear();
  return draft;
}

PreviewedSections previewed_sections(const configuration::Settings& settings) {
  return PreviewedSections{settings.selection, settings.movement, settings.painting};
}

namespace {

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n\f\v");
  // Blank text ends here, before the length is worked out from two positions that do not exist.
  // For "  a b " first is 2 and last is 4, which gives the three characters "a b".
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n\f\v");
  return text.substr(first, last - first + 1);
}

}  // namespace

void open_settings_window(App& app, std::uint8_t page) {
  SettingsDrafts& drafts = app.actions.settings;
  // A closed window starts from fresh drafts even if an old draft is still stored. An open one
  // without a draft gets them too.
  if (!app.settings_window.open || !drafts.draft) {
    drafts.painting = painting_draft_of(app.session());
    drafts.draft = app.settings;
    drafts.previewed = previewed_sections(app.settings);
    drafts.text_error.clear();
    auto text = configuration::settings_to_json_text(app.settings);
    // A failed conversion does not keep the window from opening; its message goes to the drafts
    // and to the status line.
    if (text.ok()) {
      drafts.text = std::move(text).value();
    } else {
      drafts.text_error = text.error();
      app.status_text = text.error();
    }
  }
  app.actions.dialogs.palette.reset();
  // This must run before `open` is set below, since the search field takes the focus only when the
  // window was closed.
  if (!app.settings_window.open) app.settings_window.focus_search = true;
  drafts.opened_by_call = true;
  // keep_settings_page leaves the search text and the page flag alone as well as the page.
  if (page != keep_settings_page) {
    app.settings_window.page = page;
    drafts.search.clear();
    drafts.page_flag = false;
  }
  app.settings_window.open = true;
}

std::optional<std::string> save_settings(App& app) {
  // The settings are written as text and parsed again because the action takes the document as a
  // JSON value. A failure in either step returns before the action runs.
  auto text = configuration::settings_to_json_text(app.settings);
  if (!text.ok()) return text.error();
  auto document = json::parse(*text);
  if (!document.ok()) return document.error().message();
  // A path that is not valid text cannot travel as an argument.
  const std::string path = app.settings.path.string();
  if (!json::detail::tree_is_valid_utf8(json::Value(path))) return std::string("Settings path is not valid UTF-8");
  auto saved = application::execute_action(
      app.session(), Action{"settings.update", json::Value{{"path", path}, {"document", std::move(document).value()}}, {}},
      false);
  if (!saved.ok()) return action_error_text(saved.error());
  return std::nullopt;
}

std::optional<ComposedText> set_command_shortcuts(App& app, std::size_t row, std::string_view text) {
  configuration::ShortcutList shortcuts;
  // Blank text is not parsed: it passes an empty list on, which leaves the command without
  // shortcuts.
  if (const std::string_view given = trimmed(text); !given.empty()) {
    auto parsed = configuration::parse_shortcut_list(given);
    if (!parsed.ok()) return parsed.error();
    shortcuts = std::move(parsed).value();
  }
  auto rebound = configuration::rebind_command(app.settings.keybindings, row, std::move(shortcuts));
  if (!rebound.ok()) return rebound.error();
  // Both halves are built aside and go in together; a failed save puts the
  // whole previous record back.
  configuration::Keymap old_keymap = std::exchange(app.settings.keybindings, std::move(rebound).value());
  // The library comes from the session, and it must be in app.settings before save_settings, which
  // writes that record as a whole.
  configuration::LibraryWire old_library = std::exchange(app.settings.brush_presets, app.session().presets.library);
  if (auto failure = save_settings(app)) {
    app.settings.keybindings = std::move(old_keymap);
    app.settings.brush_presets = std::move(old_library);
    return failure;
  }
  // The palette's shortcut editor closes only after a successful save; a failure returns above and
  // leaves it as it was.
  if (app.actions.dialogs.palette) {
    app.actions.dialogs.palette->editor.reset();
    app.actions.dialogs.palette->recording = false;
  }
  return std::nullopt;
}

json::Value workspaces_state_value(const WorkspaceLayouts& layouts) {
  json::Value names = json::Value::array();
  for (const auto& [name, layout] : layouts.layouts) names.push_back(name);
  // With one layout "A", active and loaded without error, this gives active "A", names ["A"],
  // writable true and error null. A load error turns writable to false and supplies the error
  // text.
  return json::Value{{"active", layouts.active ? json::Value(*layouts.active) : json::Value(nullptr)},
                     {"names", std::move(names)},
                     {"writable", !layouts.load_error.has_value()},
                     {"error", layouts.load_error ? json::Value(*layouts.load_error) : json::Value(nullptr)},
                     {"limit", 16}};
}

void publish_workspaces_state(App& app) {
  // The entry is a snapshot that replaces the previous one, so a later change to the layouts shows
  // only after another call.
  app.session().state_entries["workspaces.actual"] = workspaces_state_value(app.dock.layouts);
}

GuiImage flatten_preview_image(const std::vector<std::uint32_t>& pixels, std::uint32_t width, std::uint32_t height) {
  GuiImage image;
  image.width = width;
  image.height = height;
  image.width_points = static_cast<float>(width);
  image.height_points = static_cast<float>(height);
  // The width is widened before the multiplication so that the size is not computed in 32 bits.
  // `pixels` must hold at least width * height words, row by row, since the loop does not check
  // its length.
  image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      // In an image 100 wide, x 5 and y 2 give index 205, whose four bytes start at 820.
      const std::size_t index = static_cast<std::size_t>(y) * width + x;
      const std::uint32_t shown = compose_preview_display_pixel(pixels[index], x, y);
      std::uint8_t* out = &image.rgba[index * 4];
      // The lowest byte goes first: 0xFF332211 is stored as 11, 22, 33, FF.
      for (int c = 0; c < 4; ++c) out[c] = static_cast<std::uint8_t>(shown >> (8 * c));
    }
  }
  return image;
}

// The optional itself stays filled, with an empty action and null values; an empty one is left
// alone.
void drop_draft_window_state(std::optional<DraftWindowState>& state) {
  if (!state) return;
  state->action.clear();
  state->values = nullptr;
}

}  // namespace tavelu::desktop
