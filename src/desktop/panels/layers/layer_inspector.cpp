/*
 * Draws the inspector of the active layer and turns the edits of a frame into requests for the
 * whole selection. show_layer_inspector reads its values from the active layer and marks those
 * that differ in the selection as mixed; changed controls fill one JSON object, which
 * build_layer_set_request makes into a single "layer.set" or a batch. The name goes its own way:
 * it applies to the active layer only, lives in a draft between frames and is queued as
 * "layer.rename". The records and rasters of the stack are read by the same index throughout.
 */
#include "desktop/panels/layers/layer_inspector.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>

#include "common/json/emitter.h"
#include "common/unicode_text.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/panels/layers/color_labels.h"
#include "desktop/panels/layers/layer_labels.h"
#include "desktop/panels/layers/layers_panel.h"
#include "desktop/panels/layers/panel_memory.h"
#include "desktop/panels/layers/request_runner.h"
#include "desktop/panels/layers/requests.h"
#include "desktop/panels/layers/text_focus.h"
#include "desktop/panels/panel_blend_modes.h"
#include "engine/document/document.h"
#include "engine/document/name_rules.h"
#include "engine/edits/layer_selection.h"
#include "engine/graph/blend_mode.h"
#include "engine/graph/graph_step.h"
#include "i18n/tr.h"
#include "ui/widgets/blend_mode_picker.h"
#include "ui/widgets/fitted_controls.h"
#include "ui/widgets/slider_row.h"
#include "ui/widgets/string_input.h"
#include "ui/widgets/widget_memory.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;

// The index serves both `records` and `rasters`. An id that is not in the stack gives nothing.
std::optional<std::size_t> position_of(const engine::Document& document, std::uint64_t id) {
  const auto& records = document.layers.records;
  for (std::size_t i = 0; i < records.size(); ++i)
    if (records[i].id == id) return i;
  return std::nullopt;
}

// Rounds to the nearest 1/32: 5.3 becomes 170 / 32 = 5.3125.
float rounded_space(float value) { return std::round(value * 32) / 32; }

void weak_label(const char* text, float width = FLT_MAX) {
  ImGui::PushStyleColor(ImGuiCol_Text, ui::weak_text_colour());
  ui::fitted_text(text, width);
  ImGui::PopStyleColor();
}

// A row's label on the framed widgets' baseline, cut to its column; the
// widgets start at `column` so the rows line up.
void row_label(const char* text, float column) {
  ImGui::AlignTextToFramePadding();
  weak_label(text, column - ImGui::GetStyle().ItemSpacing.x);
  ImGui::SameLine(column);
}

// An icon toggle; true when clicked.
bool lock_toggle(const char* id, std::uint32_t glyph, bool selected, bool mixed, const char* name, float size) {
  // The part after "##" is not shown but keeps the ImGui ID distinct from that of another toggle.
  const std::string text = ui::code_point_text(glyph) + "##" + id;
  if (ui::widget_style().icons != nullptr) ImGui::PushFont(ui::widget_style().icons);
  const bool clicked = ImGui::Selectable(text.c_str(), selected && !mixed, 0, ImVec2(size, size));
  if (ui::widget_style().icons != nullptr) ImGui::PopFont();
  if (ImGui::IsItemHovered()) {
    std::string tip = tr(name).c_str();
    if (mixed) tip += std::string("\n") + tr("Mixed Values").c_str();
    ImGui::SetTooltip("%s", tip.c_str());
  }
  return clicked;
}

// The name field: its draft, the stale notice and the rename it queues
// ahead of everything else of the frame.
void show_name_field(App& app, const engine::LayerRecord& record, std::uint64_t position, std::vector<Action>& requests) {
  const engine::Document& document = app.session().document;
  const ImGuiID draft_id = document_widget_id("layer-name", document.identity, record.id);
  LayerNameDraft* draft = ui::find_widget_state<LayerNameDraft>(draft_id);
  const std::string display = layer_row_label(record.name, position);
  std::string text = draft != nullptr ? draft->text : display;
  // The draft is measured against the stored name, not the displayed label, because the label also
  // depends on the layer's position.
  const bool stale = draft != nullptr && draft->baseline && *draft->baseline != record.name;
  // Another overload with five arguments, so this does not call itself.
  show_name_field(app, draft_id, "##layer-name", tr("Layer Name"), text);
  const bool focused = ImGui::IsItemFocused() || ImGui::IsItemActive();
  const bool lost = ImGui::IsItemDeactivated();
  // Escape comes before the commit on lost focus, as the input may end its edit on the same key.
  // The draft goes and no rename is queued.
  if ((focused || lost) && key_pressed_this_frame(app.frame, ui::Key::Escape)) {
    ImGui::ClearActiveID();
    ui::forget_widget_state(draft_id);
    return;
  }
  cut_to_name_field_length(text);
  if (stale) {
    // Typing while stale is kept, but the baseline is not moved, so the notice remains and the
    // rename below is not reached until the reload.
    if (ImGui::IsItemEdited()) ui::widget_state<LayerNameDraft>(draft_id).text = text;
    ImGui::PushStyleColor(ImGuiCol_Text, ui::widget_style().warning_text);
    ImGui::TextWrapped("%s", tr("Layer changed externally. Reload its name before applying.").c_str());
    ImGui::PopStyleColor();
    if (ImGui::Button(tr("Reload Layer Name"))) ui::forget_widget_state(draft_id);
    return;
  }
  if (lost) {
    // Compared with the label as shown, so that entering and leaving the field does not store the
    // label as a name.
    if (text != display && !is_blank_text(text))
      requests.insert(requests.begin(),
                      new_action_request("layer.rename", json::Value{{"layer_id", record.id}, {"name", text}}));
    ui::forget_widget_state(draft_id);
    return;
  }
  if (ImGui::IsItemEdited()) {
    LayerNameDraft& kept = ui::widget_state<LayerNameDraft>(draft_id);
    kept.text = text;
    // Set by the first edit only; moving it with later edits would hide a rename made from outside
    // in the meantime.
    if (!kept.baseline) kept.baseline = record.name;
  }
}

}  // namespace

bool layer_reaches_output(const engine::Document& document, std::uint64_t position) {
  // `first` is compared with the position in the stack, not with the layer's id.
  for (const engine::GraphStep& step : document.compositing.installed.compiled_graph)
    if (step.op == static_cast<std::uint32_t>(engine::StepOp::layer) && step.first == position) return true;
  return false;
}

MixedProperties mixed_layer_properties(const engine::Document& document, std::span<const std::uint64_t> selected) {
  MixedProperties mixed;
  const auto& stack = document.layers;
  if (stack.active >= stack.records.size()) return mixed;
  const engine::LayerRecord& a = stack.records[stack.active];
  const engine::Raster& ar = stack.rasters[stack.active];
  for (std::uint64_t id : selected) {
    const auto position = position_of(document, id);
    if (!position) continue;
    const engine::LayerRecord& b = stack.records[*position];
    const engine::Raster& br = stack.rasters[*position];
    // Each selected layer is compared with the active one only, which is enough: if none differs
    // from it, none differ among themselves. Opacities 255 (active), 255 and 128 set
    // `mixed.opacity` in the third round.
    mixed.alpha_locked |= a.alpha_locked != b.alpha_locked;
    mixed.pixel_locked |= a.pixel_locked != b.pixel_locked;
    mixed.position_locked |= a.position_locked != b.position_locked;
    mixed.color_label |= a.color_label != b.color_label;
    mixed.blend_mode |= ar.blend_mode != br.blend_mode;
    mixed.opacity |= ar.opacity != br.opacity;
  }
  return mixed;
}

std::optional<Action> build_layer_set_request(std::span<const std::uint64_t> selected, const json::Value& properties) {
  // No edit in this frame, or nothing selected, means no request.
  if (!properties.is_object() || properties.empty() || selected.empty()) return std::nullopt;
  if (selected.size() == 1) {
    json::Value args = properties;
    args["layer_id"] = selected.front();
    return new_action_request("layer.set", std::move(args));
  }
  return build_layer_batch_request("layer.set", selected, properties);
}

json::Value opacity_value(float opacity) { return json::f32_argument(opacity); }

void show_layer_inspector(App& app, std::vector<Action>& requests) {
  const engine::Document& document = app.session().document;
  const auto& stack = document.layers;
  // Guards the indexing below; an empty stack draws nothing.
  if (stack.active >= stack.records.size()) return;
  const configuration::Appearance& look = app.settings.ui;
  const engine::LayerRecord& record = stack.records[stack.active];
  const engine::Raster& raster = stack.rasters[stack.active];
  const std::vector<std::uint64_t> selected = engine::collect_selected_layer_ids(document);
  const MixedProperties mixed = mixed_layer_properties(document, selected);

  ImGui::PushID("layer-inspector");
  if (selected.size() >= 2) weak_label(tr("Active Layer Name"));
  show_name_field(app, record, stack.active, requests);
  ImGui::Dummy(ImVec2(0, rounded_space(look.item_spacing)));

  json::Value properties = json::Value::object();
  // Mixed starts from unchecked, so a click gives true and locks the whole selection rather than
  // flipping each layer. The two lock toggles below follow the same rule.
  bool alpha = record.alpha_locked && !mixed.alpha_locked;
  if (mixed.alpha_locked) ImGui::PushItemFlag(ImGuiItemFlags_MixedValue, true);
  if (ui::fitted_check_box(tr("Lock Layer Transparency"), &alpha)) properties["alpha_locked"] = alpha;
  if (mixed.alpha_locked) ImGui::PopItemFlag();

  // The locks row: pixels, position, then the colour label.
  const i18n::TranslatedText locks_label = tr("Layer Locks");
  const i18n::TranslatedText blend_label = tr("Blend Mode");
  const float row_width = ImGui::GetContentRegionAvail().x;
  const float toggle = ImGui::GetFrameHeight();
  const float gap = ImGui::GetStyle().ItemSpacing.x;
  // The labels' column, short of what the two lock toggles need.
  const float column =
      std::min(std::max(ImGui::CalcTextSize(locks_label).x, ImGui::CalcTextSize(blend_label).x) + 2 * gap,
               std::max(row_width - 2 * toggle - gap, gap));
  // Example with a gap of 8 and toggles of 24: labels 70 and 90 wide ask for 90 + 16 = 106. A row
  // of 300 allows 300 - 48 - 8 = 244, so 106 stands; a row of 120 allows 64, and the labels are
  // cut.
  row_label(locks_label, column);
  if (lock_toggle("lock-pixels", 0xE899, record.pixel_locked, mixed.pixel_locked, tr_key("Lock Pixels"), toggle))
    properties["pixel_locked"] = mixed.pixel_locked ? true : !record.pixel_locked;
  ImGui::SameLine();
  if (lock_toggle("lock-position", 0xE89F, record.position_locked, mixed.position_locked, tr_key("Lock Position"), toggle))
    properties["position_locked"] = mixed.position_locked ? true : !record.position_locked;
  const auto label = static_cast<std::uint8_t>(record.color_label);
  // Wide enough for the longest name, as far as the row allows; where the
  // label and the toggles leave less than that, on the next line.
  float longest = ImGui::CalcTextSize(tr("Mixed Values")).x;
  for (std::uint8_t choice = 0; choice < 8; ++choice)
    longest = std::max(longest, ImGui::CalcTextSize(tr(color_label_name(choice))).x);
  const float wanted = longest + ImGui::GetFrameHeight() + 2 * ImGui::GetStyle().FramePadding.x;
  ImGui::SameLine();
  // NewLine takes back the SameLine above. With a control height of 24 and `wanted` at 130, 100
  // left in the row are too few and the combo moves down; `row_width` caps the demand for panels
  // narrower than that.
  if (ImGui::GetContentRegionAvail().x < std::min(std::max(4 * look.control_height, wanted), row_width))
    ImGui::NewLine();
  const float combo_width =
      std::min(std::max(4 * look.control_height, wanted), std::max(ImGui::GetContentRegionAvail().x, 1.0f));
  // The width is at least 1, since ImGui gives zero and negative widths a meaning of their own.
  ImGui::SetNextItemWidth(combo_width);
  ImGui::PushID(static_cast<int>(record.id));
  // The closed combo shows the label as the colour label menu draws it;
  // "Mixed Values" in the plain text colour.
  const ImVec2 combo_at = ImGui::GetCursorScreenPos();
  // Fetched before BeginCombo: while the popup is open, the current window is the popup, and the
  // label would be painted into its list.
  ImDrawList& combo_draw = *ImGui::GetWindowDrawList();
  const bool combo_open = ImGui::BeginCombo("##layer-color", mixed.color_label ? tr("Mixed Values").c_str() : "");
  // Has to be asked while the combo is the last item; once the popup is open, the entries take
  // that place.
  const bool combo_hovered = !combo_open && ImGui::IsItemHovered();
  if (!mixed.color_label) {
    const ImVec2 padding = ImGui::GetStyle().FramePadding;
    paint_color_label_name(app, combo_draw, label, ImVec2(combo_at.x + padding.x, combo_at.y),
                           combo_width - ImGui::GetFrameHeight() - 2 * padding.x, ImGui::GetFrameHeight());
  }
  if (combo_open) {
    for (std::uint8_t choice = 0; choice < 8; ++choice)
      if (color_label_entry(app, choice, !mixed.color_label && choice == label))
        properties["color_label"] = std::string(color_label_json_name(choice));
    ImGui::EndCombo();
  }
  if (combo_hovered) ImGui::SetTooltip("%s", tr("Color Label").c_str());
  ImGui::PopID();

  // Blend mode: the label above the picker in a narrow panel.
  const bool narrow = ImGui::GetContentRegionAvail().x < 9 * look.control_height;
  if (narrow)
    weak_label(blend_label);
  else
    row_label(blend_label, column);
  ui::BlendModePicker picker;
  picker.current = raster.blend_mode;
  picker.mixed = mixed.blend_mode;
  picker.supported = supported_blend_mode_mask(document);
  picker.width = narrow ? std::min(ImGui::GetContentRegionAvail().x, 6 * look.control_height) : 4 * look.control_height;
  // An enabled graph that is not linked decides the compositing itself, so the picker is disabled
  // and the notes below appear.
  const bool free_compositing = document.compositing.graph.enabled && !document.compositing.graph.linked;
  ImGui::BeginDisabled(free_compositing);
  if (const auto chosen = ui::blend_mode_picker("layer-blend-mode", 0, picker))
    properties["blend_mode"] = std::string(engine::blend_mode_name(*chosen));
  ImGui::EndDisabled();

  ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(0, 0, 0, 0));
  ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_CheckMark));
  // Runs at once instead of going through `requests`.
  if (ui::fitted_small_button(tr("Node Editor…"))) run_desktop_action(app, "graph.open", json::Value::object());
  ImGui::PopStyleColor(2);
  if (free_compositing) {
    weak_label(tr("Node Graph Controls Compositing; Set Modes on Blend Nodes"));
    if (!layer_reaches_output(document, stack.active)) {
      ImGui::PushStyleColor(ImGuiCol_Text, ui::widget_style().warning_text);
      ImGui::TextWrapped("%s", tr("Current Layer Is Not Connected to the Output").c_str());
      ImGui::PopStyleColor();
    }
  }

  float opacity = static_cast<float>(raster.opacity) / 255.0f;
  const float before = opacity;
  ui::property_slider_row(tr_key("Opacity"), opacity, ui::ValueRange{0, 1}, "%", true);
  // One step of the stored opacity is 1/255, about 0.0039, so the smallest real change passes the
  // 0.0001 threshold while float noise does not.
  if (std::fabs(opacity - before) > 0.0001f) properties["opacity"] = opacity_value(opacity);
  if (mixed.opacity) show_panel_hint(look, tr("Mixed opacity; edits apply to selected layers."));
  ImGui::Dummy(ImVec2(0, rounded_space(look.item_spacing)));
  ImGui::PopID();

  if (auto request = build_layer_set_request(selected, properties)) requests.push_back(std::move(*request));
}

}  // namespace tavelu::desktop
