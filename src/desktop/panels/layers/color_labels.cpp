/*
 * Draws the label and offset submenus of the layer menus, along with label names painted in their
 * own colour. Text colours follow one path: the current style colour is reduced to bytes, combined
 * with the label's entry in the colour table, and packed for ImGui. Both submenu bodies run inside
 * an open popup; they change no layer themselves, but return a request on the frame of a click and
 * close the popup. Only the offset fields keep their values between frames.
 */
#include "desktop/panels/layers/color_labels.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <imgui.h>

#include "desktop/app/app.h"
#include "desktop/frame/look.h"
#include "desktop/panels/layers/panel_memory.h"
#include "desktop/panels/layers/row_painting.h"
#include "desktop/panels/layers/requests.h"
#include "i18n/tr.h"

namespace tavelu::desktop {

namespace {

// Indexed by label byte, so the order must match the names in color_label_name. Entry 0 only keeps
// the indices aligned: the functions reading this table turn label 0 away before the lookup.
constexpr std::array<Rgba8, 8> label_colours = {Rgba8{0, 0, 0, 0},       Rgba8{0xE9, 0x96, 0xA0, 255},
                                                Rgba8{0xE5, 0xB1, 0x86, 255}, Rgba8{0xD9, 0xCC, 0x85, 255},
                                                Rgba8{0x9A, 0xC8, 0xAA, 255}, Rgba8{0x94, 0xB9, 0xE6, 255},
                                                Rgba8{0xB6, 0xA2, 0xDC, 255}, Rgba8{0xA3, 0xA0, 0xAA, 255}};

// The caller has already scaled label_part by 0.45. The extra 0.5 makes the truncating cast round:
// black text with the red label gives 233 * 0.45 + 0.5 = 105.35, so 105.
std::uint8_t mix(std::uint8_t text, double label_part) {
  return static_cast<std::uint8_t>(std::clamp(text * 0.55 + label_part + 0.5, 0.0, 255.0));
}

struct LayerOffsetValues {
  int x = 0;
  int y = 0;
};

}  // namespace

const char* color_label_name(std::uint8_t label) {
  static const std::array<const char*, 8> names = {tr_key("No Color Label"), tr_key("Red"),   tr_key("Orange"),
                                                   tr_key("Yellow"),         tr_key("Green"), tr_key("Blue"),
                                                   tr_key("Violet"),         tr_key("Gray")};
  // A byte beyond the table falls back to the first name. The result is a key that still has to go
  // through i18n::tr before it is drawn.
  return label < names.size() ? names[label] : names[0];
}

std::optional<Rgba8> color_label_colour(std::uint8_t label) {
  if (label == 0 || label >= label_colours.size()) return std::nullopt;
  return label_colours[label];
}

Rgba8 color_label_text_colour(std::uint8_t label, bool dark, Rgba8 text) {
  if (label == 0 || label >= label_colours.size()) return text;
  const Rgba8 colour = label_colours[label];
  if (dark) return colour;
  // Alpha is mixed too, against an opaque 255: text at 128 becomes 70.4 + 114.75 + 0.5, so 185.
  return Rgba8{mix(text.r, colour.r * 0.45), mix(text.g, colour.g * 0.45), mix(text.b, colour.b * 0.45),
               mix(text.a, 255 * 0.45)};
}

namespace {

ImU32 label_text_colour(const App& app, std::uint8_t label) {
  const bool dark = theme_palette(app.settings.ui).dark;
  const ImVec4 text = ImGui::GetStyleColorVec4(ImGuiCol_Text);
  // ImGui keeps style colours as floats from 0 to 1; adding 0.5 rounds to the nearest byte, so 0.5
  // becomes 128.
  const Rgba8 text8{static_cast<std::uint8_t>(text.x * 255 + 0.5f), static_cast<std::uint8_t>(text.y * 255 + 0.5f),
                    static_cast<std::uint8_t>(text.z * 255 + 0.5f), static_cast<std::uint8_t>(text.w * 255 + 0.5f)};
  const Rgba8 colour = color_label_text_colour(label, dark, text8);
  return IM_COL32(colour.r, colour.g, colour.b, colour.a);
}

}  // namespace

bool color_label_entry(const App& app, std::uint8_t label, bool selected) {
  // The colour is worked out before the push, while ImGuiCol_Text still holds the plain text
  // colour. Without the matching pop, later widgets would keep the label's colour.
  ImGui::PushStyleColor(ImGuiCol_Text, label_text_colour(app, label));
  const bool clicked = ImGui::Selectable(i18n::tr(color_label_name(label)), selected);
  ImGui::PopStyleColor();
  return clicked;
}

void paint_color_label_name(const App& app, ImDrawList& draw, std::uint8_t label, ImVec2 at, float width,
                            float height) {
  paint_elided_text_line(draw, at, ImVec2(at.x + width, at.y + height),
                         i18n::tr(color_label_name(label)).c_str(), nullptr, ImGui::GetFontSize(),
                         label_text_colour(app, label));
}

std::optional<Action> show_color_label_menu(App& app, std::uint64_t row, std::uint64_t layer_id) {
  const auto& records = app.session().document.layers.records;
  const auto current = static_cast<std::uint8_t>(records[row].color_label);
  std::optional<Action> request;
  // The bound must equal the size of both label tables; a larger one would show "No Color Label"
  // again.
  for (std::uint8_t label = 0; label < 8; ++label) {
    const bool clicked = color_label_entry(app, label, label == current);
    if (clicked) {
      request = new_action_request(
          "layer.set", json::Value{{"layer_id", layer_id}, {"color_label", std::string(color_label_json_name(label))}});
      ImGui::CloseCurrentPopup();
    }
  }
  return request;
}

std::optional<Action> show_layer_offset_menu(App& app, std::uint64_t layer_id, bool pixel_locked, bool position_locked) {
  // The id joins document and layer, so an offset entered for one layer does not appear in the
  // fields of another.
  const ImGuiID id = document_widget_id("layer-offset", app.session().document.identity, layer_id);
  LayerOffsetValues& values = ui::widget_state<LayerOffsetValues>(id);
  ImGui::TextUnformatted("X");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(app.settings.ui.control_height * 3);
  // At a speed of 0.25, four pixels of mouse travel change the value by 1. AlwaysClamp applies the
  // range to typed numbers as well.
  ImGui::DragInt("##offset-x", &values.x, 0.25f, -4096, 4096, "%d", ImGuiSliderFlags_AlwaysClamp);
  ImGui::SameLine();
  ImGui::TextUnformatted("Y");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(app.settings.ui.control_height * 3);
  ImGui::DragInt("##offset-y", &values.y, 0.25f, -4096, 4096, "%d", ImGuiSliderFlags_AlwaysClamp);
  const application::SessionRegistry* registry = app.session().registry;
  const bool enabled = registry != nullptr && registry->find_action("layer.translate") != nullptr && !pixel_locked &&
                       !position_locked;
  ImGui::BeginDisabled(!enabled);
  const bool clicked = ImGui::Button(i18n::tr("Apply Offset"));
  ImGui::EndDisabled();
  if (!clicked || !enabled) return std::nullopt;
  json::Value steps = json::Value::array();
  // The translate step names no layer, so the select step has to come first.
  steps.push_back(json::Value{{"id", "select"}, {"action", "layer.select"}, {"args", {{"layer_id", layer_id}}}});
  steps.push_back(json::Value{{"id", "translate"}, {"action", "layer.translate"}, {"args", {{"dx", values.x}, {"dy", values.y}}}});
  ImGui::CloseCurrentPopup();
  return new_action_request("pipeline.run", json::Value{{"atomic", true}, {"steps", std::move(steps)}});
}

}  // namespace tavelu::desktop
