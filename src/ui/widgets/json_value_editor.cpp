/*
 * Draws one widget for a JSON value, picked from its schema, and writes the value back only in a
 * frame whose edit gives a usable result. show_json_value_editor opens the id scope and hands the
 * value to one helper per schema kind. The combo, text, check box and number helpers rebuild their
 * local copy from the value in each frame. Only the JSON text goes through a JsonTextBuffers,
 * because a half-typed text does not parse and so has no value it could be rebuilt from.
 */
#include "ui/widgets/json_value_editor.h"

#include <algorithm>
#include <cfloat>

#include <imgui.h>
#include <imgui_internal.h>

#include "ui/translate.h"
#include "ui/widgets/string_input.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::ui {

// `inserted` is tested as well because a new buffer's `shown` is null: for a null value the
// comparison alone would find no difference and leave the text empty instead of "null". The
// reference lasts until the entry is erased; adding other ids does not move it.
JsonTextBuffers::Buffer& JsonTextBuffers::synced(const EditorId& id, const json::Value& value) {
  auto [at, inserted] = buffers_.try_emplace(id);
  Buffer& buffer = at->second;
  if (inserted || buffer.shown != value) {
    buffer.text = compact_json_text(value);
    buffer.shown = value;
  }
  return buffer;
}

// `shown` is not compared here, so it may lag behind the value; show_json_text brings the two
// together again at the next edit that parses.
JsonTextBuffers::Buffer& JsonTextBuffers::kept(const EditorId& id, const json::Value& value) {
  auto [at, inserted] = buffers_.try_emplace(id);
  if (inserted) {
    at->second.text = compact_json_text(value);
    at->second.shown = value;
  }
  return at->second;
}

const JsonTextBuffers::Buffer* JsonTextBuffers::find(const EditorId& id) const {
  const auto at = buffers_.find(id);
  return at != buffers_.end() ? &at->second : nullptr;
}

void JsonTextBuffers::forget(const EditorId& id) { buffers_.erase(id); }

void JsonTextBuffers::forget_group(std::uint64_t group) {
  // Ids order by group first and then by name, and the empty name sorts before all others, so the
  // group's buffers form one unbroken run starting here.
  const auto first = buffers_.lower_bound(EditorId{group, {}});
  auto last = first;
  while (last != buffers_.end() && last->first.group == group) ++last;
  buffers_.erase(first, last);
}

namespace {

bool show_choice(const json::Value& choices, json::Value& value) {
  bool changed = false;
  ImGui::SetNextItemWidth(scaled(130));
  // A value outside the enum still shows in the closed box; no entry is then marked as selected.
  const std::string closed = translate(json_value_to_display_text(value));
  if (ImGui::BeginCombo("##choice", closed.c_str())) {
    int index = 0;
    for (const json::Value& choice : choices) {
      // The index keeps entries apart whose labels are equal: the string "1" and the number 1 both
      // show as 1 and would otherwise share an id.
      ImGui::PushID(index++);
      const std::string label = translate(json_value_to_display_text(choice));
      const bool selected = choice == value;
      if (ImGui::Selectable(label.c_str(), selected) && !selected) {
        value = choice;
        changed = true;
      }
      if (selected && ImGui::IsWindowAppearing()) ImGui::SetItemDefaultFocus();
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
  return changed;
}

bool show_text(json::Value& value) {
  std::string text = value.is_string() ? value.get<std::string>() : std::string();
  ImGui::SetNextItemWidth(scaled(150));
  if (!input_text("##text", text)) return false;
  value = std::move(text);
  return true;
}

bool show_check_box(json::Value& value) {
  bool ticked = value.is_boolean() && value.get<bool>();
  if (!ui::check_box("##check", &ticked)) return false;
  value = ticked;
  return true;
}

bool show_number(const json::Value& schema, json::Value& value, bool integer, IntegerStorage storage) {
  const NumberRange range = number_field_range(schema);
  // The clamp affects only what is shown: with a maximum of 10, a stored 12 shows as 10 but stays
  // 12 until the user changes the field.
  double number = std::clamp(field_number(value), range.minimum, range.maximum);
  ImGui::SetNextItemWidth(scaled(100));
  const bool changed = ImGui::DragScalar("##number", ImGuiDataType_Double, &number, integer ? 1.0f : 0.01f,
                                         &range.minimum, &range.maximum, integer ? "%.0f" : "%.4f",
                                         ImGuiSliderFlags_AlwaysClamp);
  if (!changed) return false;
  value = integer ? integer_from_field(number, storage) : number_from_field(number);
  return true;
}

// Edits the buffer's text and replaces the value only when the whole text parses. After a failed
// parse neither the value nor `shown` is touched, so `synced` finds them equal in the next frame
// and the half-typed text survives.
JsonEditorResult show_json_text(const EditorId& id, json::Value& value, JsonTextBuffers& buffers,
                                const JsonEditorOptions& options) {
  JsonEditorResult result;
  JsonTextBuffers::Buffer& buffer = options.text_follows_value ? buffers.synced(id, value) : buffers.kept(id, value);
  ImFont* monospace = widget_style().monospace;
  if (monospace != nullptr) ImGui::PushFont(monospace);
  const float rows = static_cast<float>(std::max(options.json_text_rows, 1));
  const float width = options.json_text_width > 0 ? scaled(options.json_text_width) : -FLT_MIN;
  const ImVec2 size(width, ImGui::GetTextLineHeight() * rows + ImGui::GetStyle().FramePadding.y * 2);
  const bool edited = input_text_multiline("##json", buffer.text, size);
  // Popped before the early return, so the font stack stays balanced and the note below is drawn
  // in the normal font.
  if (monospace != nullptr) ImGui::PopFont();
  if (!edited) return result;
  auto parsed = json::parse(buffer.text);
  if (parsed) {
    value = std::move(*parsed);
    // Without this, `synced` would see a changed value in the next frame and rewrite the text in
    // compact form while the user types, dropping their spaces and line breaks.
    buffer.shown = value;
    result.changed = true;
  } else {
    result.incomplete_json = true;
    show_incomplete_json_note(options.json_text_width > 0);
  }
  return result;
}

}  // namespace

// Call it straight after the field: the room beside it is measured from the last item's rectangle.
void show_incomplete_json_note(bool beside) {
  const std::string note = translate("Incomplete JSON");
  // Beside the field only within the width the caller wraps texts at (a
  // graph node's body): past it the note would widen what holds it.
  if (beside) {
    const ImGuiWindow& window = *ImGui::GetCurrentWindowRead();
    const float wrap = window.DC.TextWrapPos;
    // Brings the wrap position to screen coordinates, as the item rectangle has them. Negative
    // means no wrapping, 0 the window's right edge, and a positive one counts from the window's
    // content: with the window at 100, scrolled by 20, a wrap at 300 gives 380.
    const float right = wrap < 0.0f   ? FLT_MAX
                        : wrap == 0.0f ? window.WorkRect.Max.x
                                       : window.Pos.x - window.Scroll.x + wrap;
    const float end = ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x + ImGui::CalcTextSize(note.c_str()).x;
    if (end <= right) ImGui::SameLine();
  }
  // One line, also where the caller wraps long texts.
  ImGui::PushTextWrapPos(-1.0f);
  ImGui::PushStyleColor(ImGuiCol_Text, widget_style().warning_text);
  ImGui::TextUnformatted(note.c_str());
  ImGui::PopStyleColor();
  ImGui::PopTextWrapPos();
}

JsonEditorResult show_json_value_editor(const EditorId& id, const json::Value& schema, json::Value& value,
                                        JsonTextBuffers& buffers, const JsonEditorOptions& options) {
  // Pushed as text because the integer PushID takes an int, which would cut a 64-bit group short
  // and could let two groups share ids.
  const std::string group = std::to_string(id.group);
  ImGui::PushID(group.c_str());
  ImGui::PushID(id.name.data(), id.name.data() + id.name.size());
  JsonEditorResult result;
  switch (schema_editor_kind(schema)) {
    case SchemaEditorKind::choice:
      // `at` finds the key here: schema_editor_kind answers `choice` only for a schema whose
      // "enum" is an array.
      result.changed = show_choice(schema.at("enum"), value);
      break;
    case SchemaEditorKind::text:
      result.changed = show_text(value);
      break;
    case SchemaEditorKind::check_box:
      result.changed = show_check_box(value);
      break;
    case SchemaEditorKind::integer:
      result.changed = show_number(schema, value, true, options.integers);
      break;
    case SchemaEditorKind::number:
      result.changed = show_number(schema, value, false, options.integers);
      break;
    case SchemaEditorKind::json_text:
      result = show_json_text(id, value, buffers, options);
      break;
  }
  ImGui::PopID();
  ImGui::PopID();
  return result;
}

}  // namespace tavelu::ui
