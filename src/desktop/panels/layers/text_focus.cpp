#include "desktop/panels/layers/text_focus.h"

#include <imgui_internal.h>

#include "common/unicode_text.h"
#include "desktop/app/app.h"
#include "desktop/docking/tree_edits.h"
#include "desktop/panels/layers/panel_busy.h"
#include "desktop/panels/layers/panel_memory.h"
#include "engine/document/document.h"
#include "ui/widgets/widget_memory.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

namespace {

ImGuiID request_key() { return ImHashStr("layers-text-field-focus"); }

}  // namespace

void focus_layers_text_field(App& app, bool find) {
  const application::PaintingSession& session = app.session();
  const engine::Document& document = session.document;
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
  // The request is kept in the context of the window that shows the panel,
  // which is brought to the front and given the keyboard.
  windowing::NativeWindow* window = &app.environment.main_window;
  if (const auto found = find_tab(app.dock.layout, builtin_tab(PanelKind::layers)); found && found->surface != 0)
    if (const auto native = app.dock.native.windows.find(found->surface); native != app.dock.native.windows.end())
      if (windowing::NativeWindow* own = app.environment.windows.find_window(native->second.handle);
          own != nullptr && own->imgui_context() != nullptr) {
        window = own;
        if (own->minimised()) own->restore();
        if (!own->focused()) own->focus();
      }
  ImGuiContext* previous = ImGui::GetCurrentContext();
  if (window != &app.environment.main_window) ImGui::SetCurrentContext(window->imgui_context());
  ui::widget_state<TextFieldFocusRequest>(request_key()) = TextFieldFocusRequest{field, session.revision};
  ImGui::SetCurrentContext(previous);
  window->repaints().request_repaint();
}

bool consume_text_field_focus(App& app, ImGuiID field) {
  const auto* request = ui::find_widget_state<TextFieldFocusRequest>(request_key());
  if (request == nullptr || request->field != field || request->revision != app.session().revision) return false;
  // Not while the canvas is busy: a contact, Liquify, a pointer held down.
  if (!app.session().contact.idle() || app.actions.dialogs.liquify || canvas_pointer_activity(app)) return false;
  if ((GImGui->CurrentItemFlags & ImGuiItemFlags_Disabled) != 0) return false;
  ImGui::SetKeyboardFocusHere();
  return true;
}

void drop_text_field_focus() { ui::forget_widget_state(request_key()); }

void cut_to_name_field_length(std::string& text) { text.resize(first_code_points(text, name_field_characters).size()); }

}  // namespace tavelu::desktop
