#include "desktop/panels/adjustments/parameter_form.h"

#include <imgui.h>

#include "common/json/json.h"
#include "ui/widgets/json_value_editor.h"
#include "ui/widgets/schema_values.h"
#include "ui/widgets/widget_memory.h"

namespace tavelu::desktop::adjustments {

void show_adjustment_parameter_form(const char* id_source, const json::Value& schema, json::Value& value) {
  ImGui::PushID(id_source);
  ui::JsonTextBuffers& buffers = ui::widget_state<ui::JsonTextBuffers>(ImGui::GetID("json-text"));
  ui::JsonEditorOptions options;
  options.integers = ui::IntegerStorage::unsigned_when_not_negative;
  options.text_follows_value = false;
  const ui::EditorId editor{0, id_source};
  // The note goes beside the field only where the panel has room for it,
  // else under it, whole.
  ImGui::PushTextWrapPos(0.0f);
  const ui::JsonEditorResult result = ui::show_json_value_editor(editor, schema, value, buffers, options);
  // The editor notes unparsable text in the frame of the edit only; the
  // note stays beside the field while the kept text still does not parse.
  if (!result.incomplete_json && ui::schema_editor_kind(schema) == ui::SchemaEditorKind::json_text) {
    const ui::JsonTextBuffers::Buffer* text = buffers.find(editor);
    if (text != nullptr && !json::parse(text->text).ok()) ui::show_incomplete_json_note(options.json_text_width > 0);
  }
  ImGui::PopTextWrapPos();
  ImGui::PopID();
}

}  // namespace tavelu::desktop::adjustments
