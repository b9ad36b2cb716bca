/*
 * Lays out the bar anew on each call: Export from the left edge, the zoom group from the right
 * edge leftwards, and the status area in between. The status area is drawn before the zoom group,
 * so its width comes from a reserve that has to cover what the group will take. The percentage
 * field, the slider and the two zoom buttons all edit the same state.zoom_edit. The request flags
 * are only ever raised here, so the caller has to clear them.
 */
#include "desktop/canvas/view_bar.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "configuration/keymap.h"
#include "desktop/canvas/canvas_widgets.h"
#include "i18n/tr.h"
#include "ui/fonts/icon_font.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop {

using i18n::tr;

namespace {

// These codes serve only to find the keymap row for a button's tooltip; the icon is looked up by
// the command id instead.
constexpr std::uint32_t export_code = 4;
constexpr std::uint32_t fit_code = 40;
constexpr std::uint32_t actual_code = 41;
constexpr std::uint32_t zoom_in_code = 85;
constexpr std::uint32_t zoom_out_code = 86;
constexpr float spacing = 2.0f;
constexpr float group_space = 6.0f;
constexpr float percent_width = 58.0f;
constexpr float actual_width = 32.0f;
constexpr float slider_height = 14.0f;

constexpr float icon_text_size = 16.0f;

// The id is ImGui's and must be unique within the window, or two buttons would share their hover
// and press state. The title is a translation key.
struct IconCommand {
  const char* id;
  std::uint32_t code;
  // The keymap's command id, whose icon the button shows.
  const char* command;
  const char* title;
};

constexpr IconCommand export_button{"##view-export", export_code, "file.export", tr_key("Export PNG")};
constexpr IconCommand fit_button{"##view-fit", fit_code, "view.fit", tr_key("Fit to Window")};
constexpr IconCommand zoom_in_button{"##view-zoom-in", zoom_in_code, "view.zoom_in", tr_key("Zoom In")};
constexpr IconCommand zoom_out_button{"##view-zoom-out", zoom_out_code, "view.zoom_out", tr_key("Zoom Out")};

// (h + 2) wide and h tall, frameless, the command's icon glyph centred on
// it, with the command's tooltip.
bool command_icon_button(const IconCommand& command, ImVec2 at, float h, const CanvasPalette& palette,
                         const configuration::Keymap& keymap) {
  const bool clicked = frameless_button(command.id, at, ImVec2(h + 2.0f, h), palette);
  // Read while the button is still the last item, before the icon is drawn.
  const bool hovered = ImGui::IsItemHovered();
  const std::uint32_t glyph = ui::material_icon_codepoint(command.command);
  const ImVec2 size = ui::icon_size(glyph, icon_text_size);
  ui::draw_icon(*ImGui::GetWindowDrawList(), ImVec2(at.x + (h + 2.0f - size.x) / 2.0f, at.y + (h - size.y) / 2.0f),
                glyph, icon_text_size, palette.text);
  if (hovered) command_tooltip(keymap, keymap_row_of_code(command.code), command.title);
  return clicked;
}

// The text goes through "%s" because SetTooltip takes a format string: a percent sign in a
// translation would otherwise be read as a conversion.
void item_tooltip(const char* text) {
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", text);
}

}  // namespace

// Pen contact hides the mirror note and the status line; the mask prefix goes in front of
// whichever text was chosen. A pressure of 0.456 shows as 46%.
std::string view_bar_status_text(const ViewBarFacts& facts) {
  std::string text;
  if (facts.pen_contact) {
    const auto percent = static_cast<long long>(std::nearbyint(facts.last_pressure * 100.0f));
    text = i18n::tr_format("Pen · Pressure {}%", {std::to_string(percent)});
  } else if (facts.mirror_x || facts.mirror_y) {
    text = tr("Mirrored View").str() + " · " + tr(facts.status_line).str();
  } else {
    text = tr(facts.status_line).str();
  }
  if (facts.mask_target) text = tr("Mask").str() + " · " + text;
  return text;
}

// A bar of 500 gets 110. Just above 300 the lower bound applies (66 becomes 80), and a bar of 900
// is held at 180 instead of 198.
float view_bar_slider_width(float bar_width) {
  return bar_width > 300.0f ? std::clamp(0.22f * bar_width, 80.0f, 180.0f) : 0.0f;
}

float view_bar_status_width(float available, float bar_height, float bar_width) {
  // Has to stay in step with the layout in show_view_bar; the 13 is the separator with its gaps, 6
  // + 1 + 6. For a bar 800 wide and 28 high this is 120 + 58 + 32 + 13 + 176 + 32 = 431. After
  // Export 762 are available, so the status gets 331; the zoom group takes 377 and leaves a gap of
  // 54.
  const float reserved =
      4.0f * (bar_height + 2.0f) + percent_width + actual_width + 13.0f + view_bar_slider_width(bar_width) + 32.0f;
  return std::max(available - reserved, 0.0f);
}

// The bounds are minimum_zoom and maximum_zoom in percent, so the field and the slider cover the
// same range.
float zoom_from_percent(float percent) { return std::clamp(percent, 2.0f, 3200.0f) / 100.0f; }

void show_view_bar(ViewRect bar, const ViewBarFacts& facts, const ChipFacts& chip, const CanvasPalette& palette,
                   const configuration::Keymap& keymap, ViewBarState& state) {
  const float h = bar.max.y - bar.min.y;
  const float w = bar.max.x - bar.min.x;
  // Written as negated comparisons so that a size that is not a number also returns here.
  if (!(h > 0.0f) || !(w > 0.0f)) return;
  const float top = bar.min.y;
  ImDrawList& draw = *ImGui::GetWindowDrawList();
  float x = bar.min.x;

  if (command_icon_button(export_button, ImVec2(x, top), h, palette, keymap)) state.export_request = true;
  x += h + 2.0f + spacing + group_space;

  const float status_width = view_bar_status_width(bar.max.x - x, h, w);
  if (status_width > 24.0f) {
    ImGui::SetCursorScreenPos(ImVec2(x, top));
    // The pen state is taken from the bar's facts, so the dot's colour and the pressure text
    // cannot disagree.
    ChipFacts status_chip = chip;
    status_chip.pen_contact = facts.pen_contact;
    show_canvas_status(status_width, h, view_bar_status_text(facts), status_chip, palette, keymap, state.action_id);
  }

  // The zoom group, right to left.
  float right = bar.max.x;
  const float font = ImGui::GetFontSize();
  // ImGui makes a field as high as the font plus twice the padding, so this fills the bar: height
  // 28 with font 14 gives a padding of 7. A font taller than the bar gives 0, not a negative
  // padding.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(4.0f, std::max((h - font) / 2.0f, 0.0f)));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 4.0f);
  right -= percent_width;
  ImGui::SetCursorScreenPos(ImVec2(right, top));
  ImGui::SetNextItemWidth(percent_width);
  float percent = state.zoom_edit * 100.0f;
  // Written back only on an edit; otherwise the trip through percent and back could alter the zoom
  // by rounding on every frame.
  if (ImGui::DragFloat("##zoom-percent", &percent, 1.0f, 2.0f, 3200.0f, "%.0f%%", ImGuiSliderFlags_AlwaysClamp))
    state.zoom_edit = zoom_from_percent(percent);
  item_tooltip(tr("Zoom"));
  // The count must match the pushes above, here 2 and after the slider 3.
  ImGui::PopStyleVar(2);

  right -= spacing + h + 2.0f;
  if (command_icon_button(zoom_in_button, ImVec2(right, top), h, palette, keymap)) state.zoom_edit *= 1.25f;

  const float slider = view_bar_slider_width(w);
  if (slider > 0.0f) {
    right -= spacing + slider;
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(4.0f, std::max((slider_height - font) / 2.0f, 0.0f)));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, slider_height / 2.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_GrabRounding, slider_height / 2.0f);
    // The slider's real height: with a font above 14 the padding is 0 and the frame grows to the
    // font, so centring has to use the larger value.
    const float slider_h = std::max(slider_height, font);
    ImGui::SetCursorScreenPos(ImVec2(right, top + (h - slider_h) / 2.0f));
    ImGui::SetNextItemWidth(slider);
    // The range spans a ratio of 1600, so on a linear scale every zoom below 1 would share about
    // 3% of the travel.
    ImGui::SliderFloat("##zoom-slider", &state.zoom_edit, minimum_zoom, maximum_zoom, "",
                       ImGuiSliderFlags_Logarithmic | ImGuiSliderFlags_AlwaysClamp);
    item_tooltip(tr("Zoom"));
    ImGui::PopStyleVar(3);
  }

  right -= spacing + h + 2.0f;
  if (command_icon_button(zoom_out_button, ImVec2(right, top), h, palette, keymap)) state.zoom_edit /= 1.25f;

  // The separator takes 1 point with group_space on either side; the half point puts the line in
  // the middle of that strip.
  right -= group_space + 1.0f;
  const float line_x = right + 0.5f;
  draw.AddLine(ImVec2(line_x, top + 0.2f * h), ImVec2(line_x, top + 0.8f * h), palette.border, 1.0f);
  right -= group_space;

  right -= actual_width;
  if (frameless_button("##view-actual", ImVec2(right, top), ImVec2(actual_width, h), palette))
    state.actual_size_request = true;
  // Kept in a variable because the tooltip is only shown after the label has been drawn.
  const bool actual_hovered = ImGui::IsItemHovered();
  const i18n::TranslatedText one_to_one = tr("1:1");
  const ImVec2 label_size = ImGui::CalcTextSize(one_to_one);
  draw.AddText(ImVec2(right + (actual_width - label_size.x) / 2.0f, top + (h - label_size.y) / 2.0f), palette.text,
               one_to_one);
  if (actual_hovered) command_tooltip(keymap, keymap_row_of_code(actual_code), tr_key("Actual Pixels"));

  right -= spacing + h + 2.0f;
  if (command_icon_button(fit_button, ImVec2(right, top), h, palette, keymap)) state.fit_request = true;
}

}  // namespace tavelu::desktop
