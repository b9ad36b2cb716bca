/*
 * Draws an action's arguments as fields chosen by its JSON schema and decides each frame whether
 * Run is allowed. The fields come first, then the schema check on the arguments they left behind,
 * then the revision check, then the button, so the button reflects edits made in the same frame.
 * The values live in the state's arguments, while a field edited as JSON text also has a buffer in
 * its texts, which can hold text the arguments do not match yet. Code that replaces a value from
 * outside its editor therefore has to drop that buffer too.
 */
#include "desktop/windows/run_command/run_command_form.h"

#include <imgui.h>

#include <algorithm>

#include "common/json/indented_writer.h"
#include "common/schema_validation.h"
#include "i18n/labels.h"
#include "i18n/thread_translation.h"
#include "i18n/tr.h"
#include "ui/widgets/schema_values.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;

// One form per window: its texts share one group.
constexpr std::uint64_t form_group = 0;
// The key for the text of an argument value edited as one whole; the fields of an object schema
// use their property names instead.
constexpr const char* whole_value = "##arguments";

// A schema with no type, or with a list of types such as ["string", "null"], has no single
// matching widget, so it falls back to JSON text like objects and arrays do.
bool edited_as_text(const json::Value& schema) {
  const auto type = schema.find("type");
  if (type == schema.end() || !type->is_string()) return true;
  return *type == "object" || *type == "array";
}

// A missing or malformed "required" list makes every property optional.
bool is_required(const json::Value& schema, const std::string& name) {
  const auto required = schema.find("required");
  if (required == schema.end() || !required->is_array()) return false;
  for (const json::Value& entry : *required)
    if (entry.is_string() && entry.get_ref<const std::string&>() == name) return true;
  return false;
}

std::string property_title(const json::Value& property, const std::string& name) {
  const auto title = property.find("title");
  if (property.is_object() && title != property.end() && title->is_string()) return title->get<std::string>();
  return name;
}

// The editor's text still does not parse (it keeps the last good value).
bool text_unparsed(const RunCommandState& state, const ui::EditorId& id) {
  // No buffer means no text is kept for this value, so there is nothing that could fail to parse.
  const ui::JsonTextBuffers::Buffer* buffer = state.texts.find(id);
  return buffer != nullptr && !json::parse(buffer->text).ok();
}

// One editor; true when its text does not parse.
bool edit_value(RunCommandState& state, const ui::EditorId& id, const json::Value& schema, json::Value& value,
                const ui::JsonEditorOptions& options) {
  const ui::JsonEditorResult result = ui::show_json_value_editor(id, schema, value, state.texts, options);
  const bool unparsed = result.incomplete_json || text_unparsed(state, id);
  // The editor notes it in the frame of the edit; later frames here, in
  // the same place: under a field as wide as the form.
  if (unparsed && !result.incomplete_json) ui::show_incomplete_json_note(options.json_text_width > 0);
  return unparsed;
}

void weak_wrapped(const std::string& text) {
  ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
  ImGui::TextWrapped("%s", text.c_str());
  ImGui::PopStyleColor();
}

void show_png_density(const engine::StoredDensity& density) {
  ImGui::TextWrapped("%s", png_density_label(density).c_str());
  weak_wrapped(tr("Applying resolution replaces imported density with square metric pixels. No pixels are resampled.").str());
  if (png_density_size_unknown(density)) weak_wrapped(tr("Physical size is unknown for this PNG density.").str());
}

// Draws one property and returns true while its JSON text does not parse. A required property has
// a plain label and an optional one a check box, whose tick is the presence of the key in the
// arguments; no separate flag is kept.
bool show_argument_field(RunCommandState& state, const std::string& name, const json::Value& property,
                         bool required) {
  // The ID comes from the property name, which is unique within the schema, so two fields with the
  // same title do not clash.
  ImGui::PushID(name.c_str());
  // The field's title from the schema, translated as its action's title is.
  const std::string title = i18n::translate_plugin_text(state.plugin.value_or(std::string()),
                                                        i18n::current_language(), property_title(property, name))
                                .str();
  const ui::EditorId id{form_group, name};
  if (required) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(title.c_str());
    // Runs on every frame, so a required argument missing from the launch is filled in before the
    // schema check sees the arguments.
    if (!state.arguments.contains(name)) state.arguments[name] = ui::default_value_from_schema(property);
  } else {
    bool included = state.arguments.contains(name);
    if (ui::check_box(title.c_str(), &included)) set_optional_argument(state, name, property, included);
  }
  bool unparsed = false;
  // Looked up again after the check box, so a field ticked in this frame gets its editor at once
  // and an unticked one loses it.
  if (state.arguments.contains(name)) {
    json::Value& value = state.arguments[name];
    if (edited_as_text(property)) {
      unparsed = edit_value(state, id, property, value, ui::JsonEditorOptions{.json_text_width = 0, .json_text_rows = 3});
    } else {
      ImGui::SameLine();
      unparsed = edit_value(state, id, property, value, ui::JsonEditorOptions{});
    }
  }
  ImGui::PopID();
  return unparsed;
}

// An object schema gets a field per property. Any other schema edits the arguments as a single
// value: as text when the type is missing, not a string or "array", otherwise with the compact
// editor.
bool show_form(RunCommandState& state) {
  const json::Value& schema = state.schema;
  const auto type = schema.is_object() ? schema.find("type") : schema.end();
  const bool typed = schema.is_object() && type != schema.end() && type->is_string();
  if (typed && *type == "object") {
    // The fields index the arguments by name, which needs an object; any other value is discarded
    // here.
    if (!state.arguments.is_object()) state.arguments = json::Value::object();
    bool unparsed = false;
    const auto properties = schema.find("properties");
    if (properties == schema.end() || !properties->is_object()) return false;
    // The |= does not short-circuit, so the remaining fields are still drawn after one fails to
    // parse.
    for (auto member = properties->begin(); member != properties->end(); ++member)
      unparsed |= show_argument_field(state, member.key(), member.value(), is_required(schema, member.key()));
    return unparsed;
  }
  const ui::EditorId id{form_group, whole_value};
  if (!typed || *type == "array")
    return edit_value(state, id, schema, state.arguments, ui::JsonEditorOptions{.json_text_width = 0, .json_text_rows = 4});
  return edit_value(state, id, schema, state.arguments, ui::JsonEditorOptions{});
}

}  // namespace

bool run_command_pins_revision(std::uint8_t access) { return access == 1 || access == 2; }

std::string run_command_argument_fault(const json::Value& schema, const json::Value& arguments) {
  auto checked = validate_json_value(schema, arguments, "args");
  if (checked.ok()) return {};
  return "invalid_arguments: " + checked.error();
}

// The kept text is dropped in both directions. Otherwise a property ticked again would show its
// old text beside the fresh default, and old text that does not parse would keep Run disabled.
void set_optional_argument(RunCommandState& state, const std::string& name, const json::Value& property_schema,
                           bool included) {
  if (!state.arguments.is_object()) state.arguments = json::Value::object();
  state.texts.forget(ui::EditorId{form_group, name});
  if (included)
    state.arguments[name] = ui::default_value_from_schema(property_schema);
  else
    state.arguments.erase(name);
}

// For {"result": {"a": 1}} only the inner object is shown. A result that is no object, lacks the
// member or cannot be written gives "null".
std::string run_command_result_text(const json::Value& result) {
  const auto inner = result.is_object() ? result.find("result") : result.end();
  const json::Value shown = result.is_object() && inner != result.end() ? *inner : json::Value(nullptr);
  std::string text;
  if (!json::write_indented(shown, text).ok()) return "null";
  return text;
}

std::string png_density_label(const engine::StoredDensity& density) {
  const bool metre = density.unit == engine::StoredDensity::Unit::kMeter;
  std::string label = tr("Imported PNG Density").str();
  label += ": " + std::to_string(density.xppu) + " \u00D7 " + std::to_string(density.yppu) + " ";
  label += metre ? tr("pixels per meter").str() : tr("pixels per unspecified unit").str();
  return label;
}

bool png_density_size_unknown(const engine::StoredDensity& density) {
  return density.unit != engine::StoredDensity::Unit::kMeter || density.xppu == 0 || density.yppu == 0;
}

RunCommandOutputs show_run_command_form(RunCommandState& state, std::uint64_t current_revision,
                                        const std::optional<engine::StoredDensity>& png_density) {
  RunCommandOutputs outputs;
  ImGui::TextUnformatted(state.action.c_str());
  if (state.resolution_action && png_density) show_png_density(*png_density);
  // As tall as the form was last frame, up to 0.55 of the screen.
  const float limit = ImGui::GetMainViewport()->Size.y * 0.55f;
  // No height is known on the first frame, so room for four rows stands in until the form has been
  // measured.
  const float wanted = state.form_height > 0 ? state.form_height : ImGui::GetFrameHeightWithSpacing() * 4;
  bool unparsed = false;
  if (ImGui::BeginChild("##run-command-form", ImVec2(0, std::min(limit, wanted)), false)) {
    const float start = ImGui::GetCursorPosY();
    unparsed = show_form(state);
    // The distance the cursor moved is the full height of the fields, even when the child scrolls;
    // the padding is added to it. It sizes the child in the next frame.
    state.form_height = ImGui::GetCursorPosY() - start + ImGui::GetStyle().WindowPadding.y;
  }
  // EndChild has to follow BeginChild even when that returned false and the form was skipped.
  ImGui::EndChild();
  outputs.invalid = unparsed;
  // While a text does not parse the arguments still hold its last good
  // value: their fault would be about a text no longer there.
  const std::string fault = run_command_argument_fault(state.schema, state.arguments);
  // The fault disables Run even when its message is held back.
  if (!fault.empty()) outputs.invalid = true;
  if (!fault.empty() && !unparsed) {
    ImGui::PushStyleColor(ImGuiCol_Text, ui::widget_style().warning_text);
    ImGui::TextWrapped("%s", fault.c_str());
    ImGui::PopStyleColor();
  }
  // With a captured revision of 41 and a document at 42, Run stays disabled until the button
  // stores 42. The flag is already set for this frame, so Run becomes available in the next one.
  if (run_command_pins_revision(state.access) && current_revision != state.captured_revision) {
    outputs.invalid = true;
    ImGui::TextWrapped("%s", tr("Document Changed; Refresh Revision Before Running").c_str());
    if (ImGui::Button(tr("Refresh Revision"))) state.captured_revision = current_revision;
  }
  ImGui::BeginDisabled(outputs.invalid);
  if (ImGui::Button(tr("Run Command"))) outputs.run = true;
  ImGui::EndDisabled();
  // Callers can act on run alone, as it is never set together with invalid.
  if (outputs.invalid) outputs.run = false;
  if (!state.status.empty()) ImGui::TextWrapped("%s", state.status.c_str());
  return outputs;
}

}  // namespace tavelu::desktop
