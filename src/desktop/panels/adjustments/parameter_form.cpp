#include "desktop/panels/adjustments/parameter_form.h"

#include <imgui.h>

#include "ui/widgets/json_value_editor.h"
#include "ui/widgets/widget_memory.h"

namespace tavelu::desktop::adjustments {

void show_adjustment_parameter_form(const char* id_source, const json::Value& schema, json::Value& value) {
  ImGui::PushID(id_source);
  ui::JsonTextBuffers& buffers = ui::widget_state<ui::JsonTextBuffers>(ImGui::GetID("json-text"));
  ui::JsonEditorOptions options;
  options.integers = ui::IntegerStorage::unsigned_when_not_negative;
  options.text_follows_value = false;
  ui::show_json_value_editor(ui::EditorId{0, id_source}, schema, value, buffers, options);
  ImGui::PopID();
}

}  // namespace tavelu::desktop::adjustments
