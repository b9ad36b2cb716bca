/*
 * Turns the current brush into a saved preset and runs the library's import, export and reload.
 * Saving starts by capturing the session's tool and parameters into a draft, which the inline form
 * edits over many frames before its arguments go to the upsert action. The draft lives in
 * ImGui-keyed widget memory, so other panel code can open the same form by filling it. Each action
 * carries a library token, and a draft keeps the one from when it was opened, which ties a save to
 * the library the user was looking at.
 */
#include "desktop/panels/brush/library/library_header.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "application/session/painting_session.h"
#include "configuration/brush_presets.h"
#include "desktop/actions/action_launch.h"
#include "desktop/app/app.h"
#include "desktop/dialogs/open_dialog.h"
#include "desktop/app/desktop_action.h"
#include "i18n/labels.h"
#include "i18n/tr.h"
#include "plugins/catalog/brush_parameter_arguments.h"
#include "plugins/registry/lookups.h"
#include "ui/widgets/string_input.h"
#include "ui/widgets/widget_memory.h"
#include "ui/widgets/widget_style.h"
#include "windowing/dialogs.h"

namespace tavelu::desktop {

namespace {

ActionError preset_error(std::string message) { return ActionError{"brush_presets", std::move(message)}; }

// Takes a decoded code point, not a byte, so wide blanks such as the ideographic space count as
// well.
bool unicode_blank(char32_t c) {
  return c == 0x09 || c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x20 || c == 0x85 || c == 0xA0 ||
         c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Whether the UTF-8 text holds anything but white space.
bool has_content(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    char32_t c = byte;
    std::size_t length = 1;
    // The lead byte gives the sequence length and the top bits. A no-break space is C2 A0: C2
    // leaves 2, and (2 << 6) | 0x20 is 0xA0, which counts as blank.
    if (byte >= 0xF0) {
      length = 4, c = byte & 0x07;
    } else if (byte >= 0xE0) {
      length = 3, c = byte & 0x0F;
    } else if (byte >= 0xC0) {
      length = 2, c = byte & 0x1F;
    }
    // The second bound stops a sequence cut off at the end of the text from reading past it.
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    if (!unicode_blank(c)) return true;
    i += length;
  }
  return false;
}

// A button one control high as wide as its label.
bool sized_button(const char* label, bool enabled, float control_height) {
  const char* shown = i18n::tr(label);
  const float text = ImGui::CalcTextSize(shown, nullptr, true).x + 2 * ImGui::GetStyle().FramePadding.x;
  // At least as wide as it is high, but never wider than the room left in the row: a label needing
  // 120 in a space of 80 gives 80. The floor of 1 matters because ImGui reads zero or negative
  // sizes as automatic ones.
  const float width = std::max(1.0f, std::min(std::max(control_height, text), ImGui::GetContentRegionAvail().x));
  ImGui::BeginDisabled(!enabled);
  const bool clicked = ImGui::Button(shown, ImVec2(width, control_height));
  ImGui::EndDisabled();
  return clicked && enabled;
}

struct DraftMemory {
  std::optional<PresetDraft> draft;
};

}  // namespace

void run_library_file_action(App& app, bool export_all) {
  const char* action = export_all ? "brush.presets.export" : "brush.presets.import";
  const std::uint64_t token = app.session().presets.token;
  // Without a main window there is nothing to attach a file dialog to, so the action's own form
  // asks for the path. The empty path is removed so that the form does not start with one already
  // given; import arguments have none to remove.
  if (!app.window_bridge.window) {
    json::Value args = export_all ? preset_export_arguments(app, "") : json::Value::object();
    args.erase("path");
    args["expected_library_token"] = token;
    open_action_form(app, action, std::move(args));
    return;
  }
  // The dialog runs beside the frames: the library as it was when the file
  // was asked for is the one exported or imported into, and a library
  // changed meanwhile makes the session refuse the action.
  json::Value args =
      export_all ? preset_export_arguments(app, "") : json::Value{{"expected_library_token", token}};
  // The reply can arrive after this function has returned, so the callback owns its arguments. It
  // also moves them into the action, so it is good for one reply only.
  ask_for_file(app, windowing::brush_presets_dialog(export_all),
               [action, args = std::move(args)](App& chose, const windowing::FileDialogReply& reply) mutable {
                 if (!reply.unavailable.empty()) chose.status_text = reply.unavailable;
                 // No path means no file was chosen, and no action runs.
                 if (!reply.path) return;
                 // Going through u8string gives UTF-8 on each platform, where the path's native
                 // narrow encoding might differ.
                 const std::u8string utf8 = reply.path->u8string();
                 args["path"] = std::string(utf8.begin(), utf8.end());
                 run_desktop_action(chose, action, std::move(args));
               });
}

// The checks run from the tool to its owner to the parameters, and the first failure is the one
// reported. The session is only read.
Result<CapturedBrush, ActionError> capture_current_brush(const application::PaintingSession& session,
                                                         const plugins::PluginRegistry& registry) {
  const plugins::ToolDefinition* tool = plugins::find_tool_definition(registry, session.selected_tool);
  if (tool == nullptr) return fail(preset_error("The selected registered tool is unavailable"));
  if (tool->kind != engine::ToolKind::brush && tool->kind != engine::ToolKind::eraser)
    return fail(preset_error("Select a Brush or Eraser before saving a preset"));
  std::optional<std::string> owner = plugins::find_contribution_owner(registry, "tools", tool->id);
  if (!owner) return fail(preset_error("The selected tool contribution has no owner"));
  auto parameters = configuration::snapshot_brush_as_preset(session.parameters);
  if (!parameters.ok()) return fail(preset_error(parameters.error()));
  return CapturedBrush{std::move(*owner), tool->id, std::move(parameters).value()};
}

PresetDraft new_preset_draft(CapturedBrush captured, std::uint64_t library_token) {
  PresetDraft draft;
  draft.name = i18n::tr("My Brush").str();
  draft.owner = std::move(captured.owner);
  draft.tool_id = std::move(captured.tool_id);
  draft.parameters = std::move(captured.parameters);
  draft.library_token = library_token;
  return draft;
}

// The token sent is the draft's own, not the session's current one, so a draft that has gone stale
// cannot pass as fresh. A draft with a preset_id addresses that existing preset; without one the
// key is left out altogether.
Result<json::Value, std::string> preset_upsert_arguments(const PresetDraft& draft) {
  auto parameters = plugins::checked_preset_parameters_value(draft.parameters);
  if (!parameters.ok()) return fail(parameters.error());
  json::Value args{{"name", draft.name},
                   {"owner", draft.owner},
                   {"tool_id", draft.tool_id},
                   {"parameters", std::move(parameters).value()},
                   {"expected_library_token", draft.library_token}};
  if (draft.preset_id) args["preset_id"] = *draft.preset_id;
  return args;
}

// Any change of the library's token while the form is open disables saving for good in that draft,
// since nothing here refreshes its token.
bool preset_draft_can_save(const PresetDraft& draft, std::uint64_t current_token) {
  return draft.library_token == current_token && has_content(draft.name);
}

json::Value preset_export_arguments(const App& app, const std::string& path) {
  const application::PresetLibraryState& library = app.session().presets;
  json::Value ids = json::Value::array();
  for (const configuration::UserPreset& preset : library.library.items) ids.push_back(preset.id);
  return json::Value{{"path", path}, {"expected_library_token", library.token}, {"preset_ids", std::move(ids)}};
}

// The key is a constant, so there is one draft for the whole interface. Opening another replaces
// the one being edited.
std::optional<PresetDraft>& preset_draft(App&) {
  return ui::widget_state<DraftMemory>(ImHashStr("tavelu.brush-preset-draft")).draft;
}

void show_brush_library_header(App& app, bool can_save, bool contact_free) {
  const float control = app.settings.ui.control_height;
  if (sized_button(tr_key("Save Current Brush"), can_save, control)) {
    auto captured = capture_current_brush(app.session(), app.runtime->registry);
    // A failed capture only sets the status text; a draft that is already open stays as it was.
    if (!captured.ok()) {
      app.status_text = captured.error().code + ": " + captured.error().message;
    } else {
      preset_draft(app) = new_preset_draft(std::move(captured).value(), app.session().presets.token);
    }
  }
  ImGui::SameLine();
  if (ImGui::Button("\u00B7\u00B7\u00B7##brush-library", ImVec2(0, control))) ImGui::OpenPopup("brush-library");
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", i18n::tr("Brush Library").c_str());
  if (ImGui::BeginPopup("brush-library")) {
    show_brush_library_menu(app, contact_free);
    ImGui::EndPopup();
  }
}

void show_brush_library_menu(App& app, bool contact_free) {
  if (ImGui::MenuItem(i18n::tr("Import Brushes…"), nullptr, false, contact_free)) {
    ImGui::CloseCurrentPopup();
    run_library_file_action(app, false);
  }
  // An empty library has nothing to export. Reloading depends on neither this nor pen contact.
  const bool any = !app.session().presets.library.items.empty();
  if (ImGui::MenuItem(i18n::tr("Export Brushes…"), nullptr, false, contact_free && any)) {
    ImGui::CloseCurrentPopup();
    run_library_file_action(app, true);
  }
  if (ImGui::MenuItem(i18n::tr("Reload Brush Library"))) {
    ImGui::CloseCurrentPopup();
    run_desktop_action(app, "brush.presets.reload",
                       json::Value{{"expected_library_token", app.session().presets.token}});
  }
}

// Both buttons are drawn before either is acted on, so the row is complete in every frame. A
// failed save keeps the form open and leaves its message in the draft, where the form shows it on
// the next frame.
bool show_preset_draft_buttons(App& app, PresetDraft& draft) {
  const float control = app.settings.ui.control_height;
  const bool save = sized_button(tr_key("Save Preset"), preset_draft_can_save(draft, app.session().presets.token), control);
  ImGui::SameLine();
  const bool cancel = sized_button(tr_key("Cancel"), true, control);
  if (cancel) return true;
  if (!save) return false;
  auto args = preset_upsert_arguments(draft);
  if (!args.ok()) {
    draft.error = args.error();
    return false;
  }
  if (run_desktop_action(app, "brush.presets.upsert", std::move(args).value())) return true;
  // The action returns only success or failure here, so the wording is taken from the status text.
  draft.error = app.status_text.text();
  return false;
}

void show_preset_draft_form(App& app) {
  std::optional<PresetDraft>& open = preset_draft(app);
  if (!open) return;
  ImGui::PushID("preset-draft");
  // Half the section spacing, rounded to 1/32 of a unit: 9.7 gives 4.85, which becomes 155 / 32 =
  // 4.84375.
  ImGui::Dummy(ImVec2(0, std::round(app.settings.ui.section_spacing / 2 * 32) / 32));
  // A draft tied to an existing preset is a rename, and one without an id is a new brush.
  ui::strong_text(i18n::tr(open->preset_id ? "Rename Brush" : "Save Current Brush"));
  std::string name = open->name;
  ImGui::SetNextItemWidth(std::max(1.0f, ImGui::GetContentRegionAvail().x));
  if (ui::input_text_with_hint("##name", i18n::tr("Brush Name"), name, preset_name_limit)) open->name = name;
  if (open->library_token != app.session().presets.token) {
    ImGui::PushStyleColor(ImGuiCol_Text, ui::widget_style().warning_text);
    ImGui::PushTextWrapPos(0);
    ImGui::TextUnformatted(i18n::tr("Your brush library changed. Cancel this draft and reopen it before saving."));
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
  }
  if (!open->error.empty()) {
    ImGui::PushTextWrapPos(0);
    ImGui::TextUnformatted(i18n::translate_string(open->error).c_str());
    ImGui::PopTextWrapPos();
  }
  const bool close = show_preset_draft_buttons(app, *open);
  ImGui::PopID();
  // Resetting destroys the draft that the buttons were given by reference, so it waits until all
  // drawing is done and the id stack is balanced.
  if (close) open.reset();
}

}  // namespace tavelu::desktop
