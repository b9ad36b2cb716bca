/*
 * Draws the status area from left to right, with x as the running left edge: the chip if there is
 * a selection, then the dot and the text in what remains. The label, tooltip and click action are
 * chosen by three functions that depend on ChipFacts alone and draw nothing. Clicks and menu items
 * only put a command id into action_id; carrying it out is left to the caller.
 */
#include "desktop/canvas/selection_chip.h"

#include <imgui.h>

#include <algorithm>

#include "configuration/command_table.h"
#include "configuration/keymap.h"
#include "desktop/app/keymap_shortcut_reader.h"
#include "desktop/canvas/canvas_widgets.h"
#include "i18n/tr.h"

namespace tavelu::desktop {

using application::SelectionDisplay;
using i18n::tr;

namespace {

// These titles serve both the tooltip rows and the menu items, and stay untranslated keys until tr
// is called at drawing time.
constexpr const char* toggle_overlay_title = tr_key("Toggle Selection Mask Preview");
constexpr const char* toggle_edges_title = tr_key("Show or Hide Selection Edges");
constexpr const char* deselect_title = tr_key("Deselect");
constexpr float chip_padding = 8.0f;

// Draws nothing for a command without a row in the keymap, and the title alone for one without
// shortcuts.
void shortcut_row(const configuration::Keymap& keymap, std::optional<std::size_t> row, const char* title) {
  if (!row || *row >= keymap.bindings.size()) return;
  ImGui::TextUnformatted(tr(title));
  const std::string shortcuts = configuration::format_command_shortcuts(keymap.bindings, *row);
  if (shortcuts.empty()) return;
  ImGui::SameLine();
  ui::show_shortcut_keys(shortcuts, keymap_shortcut_reader());
}

}  // namespace

// The order of the tests decides when several facts hold: hidden edges win over an empty
// selection, and that wins over the mask preview.
ChipLabel chip_label(const ChipFacts& facts) {
  if (facts.display == SelectionDisplay::hidden) return {tr_key("Edges hidden"), ChipColour::highlight};
  if (facts.empty) return {tr_key("Empty selection"), ChipColour::highlight};
  if (facts.display == SelectionDisplay::overlay) return {tr_key("Mask preview"), ChipColour::highlight};
  return {tr_key("Selection"), ChipColour::accent};
}

// Here the empty selection is tested first, unlike in chip_label. With hidden edges and an empty
// selection the chip reads "Edges hidden", while the tooltip explains why nothing can be painted.
std::string_view chip_tooltip(const ChipFacts& facts) {
  if (facts.empty) return tr_key("This selection blocks all painting. Deselect to paint anywhere.");
  if (facts.display == SelectionDisplay::hidden) return tr_key("Painting is still clipped. Click to show the outline.");
  return tr_key("Red marks protected pixels. Click to switch between the preview and outline.");
}

// With the edges hidden a click brings them back; in the outline and overlay displays it toggles
// the preview. The strings are command ids, so they are not translated.
std::string_view chip_click_action(const ChipFacts& facts) {
  return facts.display == SelectionDisplay::hidden ? "view.selection_edges" : "view.selection_overlay";
}

void show_canvas_status(float width, float height, std::string_view status_text, const ChipFacts& facts,
                        const CanvasPalette& palette, const configuration::Keymap& keymap,
                        std::optional<std::string>& action_id) {
  const ImVec2 start = ImGui::GetCursorScreenPos();
  ImDrawList& draw = *ImGui::GetWindowDrawList();
  const float font = ImGui::GetFontSize();
  const float centre_y = start.y + height / 2.0f;
  float x = start.x;
  const float right = start.x + width;
  if (facts.selection) {
    const ChipLabel label = chip_label(facts);
    const std::uint32_t colour = label.colour == ChipColour::accent ? palette.accent : palette.highlight;
    const std::string english(label.text);
    const std::string text = tr(english).str();
    // The text plus padding on both sides, at most the whole area: a text 60 wide gives a chip of
    // 76, or of 50 when only 50 are available.
    const float chip_width = std::min(ImGui::CalcTextSize(text.c_str()).x + 2.0f * chip_padding, width);
    const float chip_height = std::min(height, font + 8.0f);
    const ImVec2 chip_min(x, centre_y - chip_height / 2.0f);
    ImGui::SetCursorScreenPos(chip_min);
    // ImGui does not accept an invisible button of zero width, hence the minimum of 1. The hover
    // and click tests below ask about the last item, so no other item may be submitted in this
    // window before them.
    ImGui::InvisibleButton("##selection-chip", ImVec2(std::max(chip_width, 1.0f), chip_height));
    const bool hovered = ImGui::IsItemHovered();
    // The scaled colour is premultiplied; the painter blends straight.
    const std::uint32_t fill = painter_colour(scale_colour(colour, hovered ? 0.2f : 0.13f));
    draw.AddRectFilled(chip_min, ImVec2(x + chip_width, chip_min.y + chip_height), fill, chip_height / 2.0f);
    // When the chip was cut to the available width, the text is shortened to fit between the
    // paddings.
    const std::string shown = ellipsized(text, std::max(chip_width - 2.0f * chip_padding, 0.0f));
    draw.AddText(ImVec2(x + chip_padding, centre_y - font / 2.0f), colour, shown.c_str());
    if (hovered) {
      ImGui::BeginTooltip();
      const std::string tip(chip_tooltip(facts));
      ImGui::TextUnformatted(tr(tip));
      shortcut_row(keymap, keymap_row_of_plugin_command(keymap, "view.selection_overlay"), toggle_overlay_title);
      shortcut_row(keymap, keymap_row_of_plugin_command(keymap, "view.selection_edges"), toggle_edges_title);
      shortcut_row(keymap, configuration::builtin_command_index("selection.deselect"), deselect_title);
      ImGui::EndTooltip();
    }
    // This reacts when the mouse button goes down, not when it is released.
    if (ImGui::IsItemClicked(ImGuiMouseButton_Left)) action_id = std::string(chip_click_action(facts));
    if (ImGui::IsItemClicked(ImGuiMouseButton_Right)) ImGui::OpenPopup("##selection-chip-menu");
    // Called every frame, not just on the right click: the popup stays open across frames and has
    // to be submitted in each of them.
    if (ImGui::BeginPopup("##selection-chip-menu")) {
      if (ImGui::MenuItem(tr(toggle_overlay_title))) action_id = "view.selection_overlay";
      if (ImGui::MenuItem(tr(toggle_edges_title))) action_id = "view.selection_edges";
      if (ImGui::MenuItem(tr(deselect_title))) action_id = "selection.deselect";
      ImGui::EndPopup();
    }
    x += chip_width + 4.0f;
    // After a wide chip the dot and the text are left out together when too little room remains
    // for them.
    if (right - x < status_text_minimum_width) return;
  }
  // The dot: accent, or highlight while a pen is down.
  draw.AddCircleFilled(ImVec2(x + 3.0f, centre_y), 3.0f, facts.pen_contact ? palette.highlight : palette.accent);
  // The dot's diameter of 6 plus a gap of 4.
  x += 10.0f;
  const std::string shown = ellipsized(status_text, std::max(right - x, 0.0f));
  // The max keeps the rectangle from being inverted when the area is narrower than the dot.
  // Clipping still matters after the shortening, because it also bounds the height.
  draw.PushClipRect(ImVec2(x, start.y), ImVec2(std::max(right, x), start.y + height), true);
  draw.AddText(ImVec2(x, centre_y - font / 2.0f), palette.text_weak, shown.c_str());
  draw.PopClipRect();
}

}  // namespace tavelu::desktop
