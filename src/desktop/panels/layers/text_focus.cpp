#include "desktop/panels/layers/text_focus.h"

#include <imgui_internal.h>

#include "common/unicode_text.h"
#include "desktop/app/app.h"
#include "desktop/docking/tree_edits.h"
#include "desktop/panels/layers/panel_busy.h"
#include "desktop/panels/layers/panel_memory.h"
#include "desktop/requests/panel_requests.h"
#include "engine/document/document.h"
#include "ui/widgets/string_input.h"
#include "ui/widgets/widget_memory.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

namespace {

ImGuiID request_key() { return ImHashStr("layers-text-field-focus"); }

// A field that a focus request gave the keyboard: it becomes active in the
// frame after the request, whose toolkit frame is noted.
struct FocusTaken {
  ImGuiID field = 0;
  int frame = 0;
};

// A name field's cursor goes after the name; the search field's text is
// selected.
ImGuiID cursor_key() { return ImHashStr("layers-name-cursor-to-end"); }
ImGuiID select_key() { return ImHashStr("layers-search-select-all"); }

// Frames after the request within which the field is expected to be active.
constexpr int focus_frames = 2;

// Runs `write` in the toolkit context of the window that shows the panel
// (the panel's memory lives there).
template <typename Write>
void in_panel_context(App& app, windowing::NativeWindow* window, Write write) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  if (window != nullptr && window != &app.environment.main_window && window->imgui_context() != nullptr)
    ImGui::SetCurrentContext(window->imgui_context());
  // Outside a frame there is no memory to write to.
  if (ImGui::GetCurrentContext() != nullptr) write();
  ImGui::SetCurrentContext(previous);
}

}  // namespace

void inspect_in_layers_panel(App& app, ActiveItemKind kind, std::uint64_t id) {
  windowing::NativeWindow* window = focus_layers_panel_window(app);
  const std::uint64_t document = app.session().document.identity;
  in_panel_context(app, window, [&] {
    if (kind == ActiveItemKind::group)
      remember_active_group_in_layers_panel(document, true, id);
    else
      remember_active_adjustment_in_layers_panel(document, true, id);
  });
}

void focus_layers_text_field(App& app, bool find) {
  const application::PaintingSession& session = app.session();
  const engine::Document& document = session.document;
  windowing::NativeWindow* window = layers_panel_window(app);
  ImGuiID field = 0;
  if (find) {
    field = document_widget_id("layer-search", document.identity);
  } else {
    const LayersPanelActiveItem item = read_layers_panel_item(document.identity);
    if (item.kind == ActiveItemKind::group) {
      field = document_widget_id("group-name", document.identity, item.id);
    } else if (item.kind == ActiveItemKind::adjustment) {
      field = document_widget_id("adjustment-name", document.identity, item.id);
    } else if (document.layers.active < document.layers.records.size()) {
      field = document_widget_id("layer-name", document.identity, document.layers.records[document.layers.active].id);
    }
  }
  // The request is kept in the context of the window that shows the panel.
  in_panel_context(app, window, [&] {
    ui::widget_state<TextFieldFocusRequest>(request_key()) =
        TextFieldFocusRequest{field, document.identity, session.revision};
  });
  if (window != nullptr) window->repaints().request_repaint();
}

bool consume_text_field_focus(App& app, ImGuiID field) {
  const auto* request = ui::find_widget_state<TextFieldFocusRequest>(request_key());
  const application::PaintingSession& session = app.session();
  if (request == nullptr || request->field != field || request->document_identity != session.document.identity ||
      request->revision != session.revision)
    return false;
  // Not while the canvas is busy: a contact, Liquify, a pointer held down.
  if (!session.contact.idle() || app.actions.dialogs.liquify || canvas_pointer_activity(app)) return false;
  if ((GImGui->CurrentItemFlags & ImGuiItemFlags_Disabled) != 0) return false;
  ImGui::SetKeyboardFocusHere();
  return true;
}

void select_search_text_once_focused(ImGuiID field, bool focused) {
  const int frame = ImGui::GetFrameCount();
  if (focused) ui::widget_state<FocusTaken>(select_key()) = FocusTaken{field, frame};
  const FocusTaken* pending = ui::find_widget_state<FocusTaken>(select_key());
  if (pending == nullptr || pending->field != field) return;
  if (frame - pending->frame > focus_frames) {
    ui::forget_widget_state(select_key());
    return;
  }
  if (!ImGui::IsItemActive()) return;
  if (ImGuiInputTextState* state = ImGui::GetInputTextState(ImGui::GetItemID())) state->SelectAll();
  ui::forget_widget_state(select_key());
}

void drop_text_field_focus() { ui::forget_widget_state(request_key()); }

bool show_name_field(App& app, ImGuiID field, const char* label, const char* hint, std::string& text) {
  const bool focus = consume_text_field_focus(app, field);
  const int frame = ImGui::GetFrameCount();
  if (focus) ui::widget_state<FocusTaken>(cursor_key()) = FocusTaken{field, frame};
  const FocusTaken* pending = ui::find_widget_state<FocusTaken>(cursor_key());
  const bool to_end = pending != nullptr && pending->field == field && frame - pending->frame <= focus_frames;
  ImGui::SetNextItemWidth(-1);
  ui::input_text_with_hint(label, hint, text, name_field_characters, 0, to_end);
  if (to_end && ImGui::IsItemActive()) ui::forget_widget_state(cursor_key());
  if (focus) ImGui::SetScrollHereY();
  return focus;
}

void cut_to_name_field_length(std::string& text) { text.resize(first_code_points(text, name_field_characters).size()); }

}  // namespace tavelu::desktop
