/*
 * Draws the toolbar button and popup that align or distribute layers, and turns a click into a
 * queued action. The popup's first frame captures the selected layer ids with the document's
 * identity and revision in widget memory, and later frames work from that capture instead of the
 * live selection. An index from 0 to 9 ties together a button's row, icon, tooltip, enabling rule
 * and mode. Once the identity or revision differs from the capture, the buttons are disabled. The
 * capture is dropped when show_arrange_button runs with the popup closed, so the next opening
 * starts afresh.
 */
#include "desktop/panels/layers/arrange_popup.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>

#include <imgui.h>
#include <imgui_internal.h>

#include "desktop/app/app.h"
#include "desktop/frame/look.h"
#include "desktop/panels/layers/layer_labels.h"
#include "desktop/panels/layers/menu_drawing.h"
#include "ui/theme/theme_style.h"
#include "engine/document/document.h"
#include "engine/document/name_rules.h"
#include "engine/edits/layer_selection.h"
#include "i18n/tr.h"
#include "ui/widgets/widget_memory.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;
using ui::packed;

constexpr const char* align_note = tr_key("Align painted layer bounds. Masks and filters do not change these bounds.");
constexpr const char* centre_note =
    tr_key("Distribute at least three selected layers by their centers. The two outer layers stay fixed.");
constexpr const char* gap_note = tr_key(
    "Distribute equal edge spacing between at least three layers. Negative spacing overlaps layers; the two end "
    "layers stay fixed.");

// Hashed without the ImGui id stack, so the popup's body and the functions called outside the
// popup reach the same entry.
ImGuiID state_key() { return ImHashStr("arrange-popup-state"); }

const char* note_of(std::size_t index) { return index < 6 ? align_note : index < 8 ? centre_note : gap_note; }

// Rounds to the nearest 1/32 of a point: 6.4 becomes 205 / 32 = 6.40625.
float snapped(float value) { return std::round(value * 32.0f) / 32.0f; }

// Bars in the icon's unit square, painted along the mode's axis.
void paint_arrangement_icon(ImDrawList& draw, std::size_t index, ImVec2 min, float side, ImU32 colour) {
  // These are the modes that work from top to bottom. The shapes below are described once along an
  // abstract axis, and this flag swaps x and y for them.
  const bool vertical_axis = index == 3 || index == 4 || index == 5 || index == 7 || index == 9;
  // (along0, along1, across0, across1) in unit terms; "along" is the axis
  // the bars line up on.
  const auto bar = [&](float a0, float a1, float c0, float c1) {
    ImVec2 p0, p1;
    if (vertical_axis) {
      p0 = ImVec2(min.x + c0 * side, min.y + a0 * side);
      p1 = ImVec2(min.x + c1 * side, min.y + a1 * side);
    } else {
      p0 = ImVec2(min.x + a0 * side, min.y + c0 * side);
      p1 = ImVec2(min.x + a1 * side, min.y + c1 * side);
    }
    // Keeps the colour's own channels and replaces its alpha with 0x30, or 48 of 255, for a faint
    // fill under the full outline.
    draw.AddRectFilled(p0, p1, (colour & 0x00FFFFFFu) | 0x30000000u);
    draw.AddRect(p0, p1, colour, 0.0f, 0, 1.25f);
  };
  const auto guide = [&](float at) {
    if (vertical_axis)
      draw.AddLine(ImVec2(min.x, min.y + at * side), ImVec2(min.x + side, min.y + at * side), colour, 1.25f);
    else
      draw.AddLine(ImVec2(min.x + at * side, min.y), ImVec2(min.x + at * side, min.y + side), colour, 1.25f);
  };
  if (index < 6) {
    // The six aligns are two runs of three, so the remainder gives the edge. Index 5, "bottom",
    // has place 2: the guide lies at 0.9 and the bars run from 0.5 and 0.3 down to it.
    const std::size_t place = index % 3;  // 0 start, 1 centre, 2 end
    const float line = place == 0 ? 0.1f : place == 1 ? 0.5f : 0.9f;
    guide(line);
    for (const auto& [length, c0, c1] : {std::tuple{0.4f, 0.15f, 0.31f}, std::tuple{0.6f, 0.45f, 0.61f}}) {
      const float a0 = place == 0 ? line : place == 1 ? line - length / 2 : line - length;
      bar(a0, a0 + length, c0, c1);
    }
    return;
  }
  // Spacing icons use bars of unequal length with equal gaps: 0.21 to 0.33 and 0.61 to 0.73 are
  // both 0.12. The centre icons below do the reverse, with equal bars centred at 0.2, 0.5 and 0.8.
  if (index >= 8) {
    for (const auto& [a0, a1] : {std::pair{0.05f, 0.21f}, std::pair{0.33f, 0.61f}, std::pair{0.73f, 0.95f}})
      bar(a0, a1, 0.25f, 0.75f);
    return;
  }
  for (const float centre : {0.2f, 0.5f, 0.8f}) {
    bar(centre - 0.08f, centre + 0.08f, 0.25f, 0.75f);
  }
}

// The two toggles choose within the popup: a click leaves it open.
void draw_reference_selector(bool& canvas_reference) {
  // Each toggle gets the width of its own text, as a selectable would otherwise fill the line and
  // leave no room for the second. Clicking the choice already made changes nothing.
  constexpr ImGuiSelectableFlags stay = ImGuiSelectableFlags_DontClosePopups;
  if (ImGui::Selectable(tr("Selected Layers"), !canvas_reference, stay,
                        ImVec2(ImGui::CalcTextSize(tr("Selected Layers")).x, 0)) &&
      canvas_reference)
    canvas_reference = false;
  ImGui::SameLine();
  if (ImGui::Selectable(tr("Canvas"), canvas_reference, stay, ImVec2(ImGui::CalcTextSize(tr("Canvas")).x, 0)) &&
      !canvas_reference)
    canvas_reference = true;
}

void draw_arrangement_buttons(App& app, const ArrangePopupState& state, bool changed, std::size_t first,
                              std::size_t end, std::vector<Action>& pending) {
  const configuration::Appearance& look = app.settings.ui;
  const float size = look.control_height;
  const ImU32 disabled = packed(theme_palette(look).text_weak);
  for (std::size_t index = first; index < end; ++index) {
    if (index > first) ImGui::SameLine();
    const bool enabled = arrangement_button_enabled(index, state.layer_ids.size(), state.canvas_reference, changed);
    // The buttons share the label "##arrange", so the mode string is what gives each its own id.
    ImGui::PushID(arrangement_modes[index].mode);
    ImGui::BeginDisabled(!enabled);
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const bool clicked = ImGui::Button("##arrange", ImVec2(size, size));
    ImGui::EndDisabled();
    const float icon = std::min(look.icon_size, size);
    // The icon is painted after the disabled block has ended and straight into the draw list, so
    // ImGui does not dim it; the weak text colour has to be chosen by hand.
    const ImU32 colour = enabled ? ImGui::GetColorU32(ImGuiCol_Text) : disabled;
    paint_arrangement_icon(*ImGui::GetWindowDrawList(), index,
                           ImVec2(min.x + (size - icon) / 2, min.y + (size - icon) / 2), icon, colour);
    // Disabled buttons still explain themselves, which needs this flag because ImGui does not
    // report them as hovered by default.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
      ImGui::SetTooltip("%s\n%s", static_cast<const char*>(tr(arrangement_modes[index].title)),
                        static_cast<const char*>(tr(note_of(index))));
    ImGui::PopID();
    if (clicked && enabled) {
      // An enabled button implies that the session's revision equals the captured one, so the ids
      // and the revision sent with them belong together.
      pending.push_back(arrangement_request(index, state.layer_ids, state.canvas_reference, app.session().revision));
      ImGui::CloseCurrentPopup();
    }
  }
}

void show_popup_body(App& app, std::vector<Action>& pending) {
  const application::PaintingSession& session = app.session();
  const engine::Document& document = session.document;
  const configuration::Appearance& look = app.settings.ui;
  ArrangePopupState* kept = ui::find_widget_state<ArrangePopupState>(state_key());
  // No stored state means the popup has just opened, so this is the one place where the selection
  // is captured. The reference starts at the selected layers.
  ArrangePopupState state = kept != nullptr ? *kept
                                            : ArrangePopupState{engine::collect_selected_layer_ids(document),
                                                                document.identity, session.revision, false};
  const bool changed = state.document_identity != document.identity || state.document_revision != session.revision;
  const float content = ImGui::GetMainViewport()->WorkSize.x - 4 * look.panel_padding;
  // An empty item that sets the width of the contents. With a control height of 24 it is 288 wide,
  // shrinks to the viewport's width less four paddings, and does not go below 96.
  ImGui::Dummy(ImVec2(std::max(std::min(12 * look.control_height, content), 4 * look.control_height), 0));
  ImGui::PushFont(strong_font_id(app, look.font_size));
  ImGui::TextUnformatted(i18n::tr_format("Selected layers: {count}", {i18n::arg("count", state.layer_ids.size())}).c_str());
  ImGui::PopFont();
  ImGui::TextWrapped("%s", painting_layer_line(document).c_str());
  ImGui::Dummy(ImVec2(0, snapped(look.item_spacing)));
  ImGui::TextUnformatted(tr("Align To"));
  draw_reference_selector(state.canvas_reference);
  ImGui::Dummy(ImVec2(0, snapped(look.item_spacing)));
  // Half-open index ranges, one row of buttons each: horizontal aligns, vertical aligns, centre
  // distributions and spacing distributions. A heading is drawn ahead of the ranges starting at 0
  // and 6.
  constexpr std::size_t ranges[4][2] = {{0, 3}, {3, 6}, {6, 8}, {8, 10}};
  for (const auto& range : ranges) {
    if (range[0] == 0) ImGui::TextUnformatted(tr("Align"));
    if (range[0] == 6) {
      ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 6));
      ImGui::Separator();
      ImGui::PopStyleVar();
      ImGui::TextUnformatted(tr("Distribute"));
    }
    draw_arrangement_buttons(app, state, changed, range[0], range[1], pending);
  }
  ImGui::Dummy(ImVec2(0, snapped(look.item_spacing)));
  ImGui::TextWrapped("%s", static_cast<const char*>(tr(
                               "Only the selected layers move. Their linked masks follow; other linked layers stay fixed.")));
  ImGui::TextWrapped("%s", static_cast<const char*>(tr("Pixels beyond the canvas are clipped. Undo restores them.")));
  if (changed)
    ImGui::TextWrapped("%s", static_cast<const char*>(tr("The document changed. Reopen Arrange to use the current selection.")));
  // Written back each frame, which stores the capture after the first one and keeps the chosen
  // reference for the next.
  ui::widget_state<ArrangePopupState>(state_key()) = state;
}

}  // namespace

// The order is a contract. The icons, notes, enabling rule and popup rows all test positions in
// this table, so moving an entry means changing those as well.
const ArrangementMode arrangement_modes[10] = {
    {"left", tr_key("Align Left")},
    {"horizontal_center", tr_key("Align Horizontal Centers")},
    {"right", tr_key("Align Right")},
    {"top", tr_key("Align Top")},
    {"vertical_center", tr_key("Align Vertical Centers")},
    {"bottom", tr_key("Align Bottom")},
    {"distribute_horizontal_centers", tr_key("Distribute Horizontal Centers")},
    {"distribute_vertical_centers", tr_key("Distribute Vertical Centers")},
    {"distribute_horizontal_gaps", tr_key("Distribute Horizontal Spacing")},
    {"distribute_vertical_gaps", tr_key("Distribute Vertical Spacing")},
};

// Aligning needs two layers, or a single one when the canvas is the reference. Distributing needs
// three and is refused for the canvas: index 6 with two layers is false, and so is index 6 with
// three layers and the canvas.
bool arrangement_button_enabled(std::size_t index, std::size_t target_count, bool canvas_reference,
                                bool document_changed) {
  if (document_changed || index >= 10) return false;
  if (index < 6) return target_count >= 2 || (target_count >= 1 && canvas_reference);
  return target_count >= 3 && !canvas_reference;
}

// The index is used unchecked and must be below 10; the popup's buttons pass
// arrangement_button_enabled first. The ids go out in the order they were captured.
Action arrangement_request(std::size_t index, const std::vector<std::uint64_t>& layer_ids, bool canvas_reference,
                           std::uint64_t revision) {
  json::Value ids = json::Value::array();
  for (std::uint64_t id : layer_ids) ids.push_back(id);
  return Action{"layer.arrange",
                json::Value{{"layer_ids", std::move(ids)},
                            {"mode", arrangement_modes[index].mode},
                            {"reference", canvas_reference ? "canvas" : "targets"}},
                revision};
}

const ArrangePopupState* arrange_popup_state() { return ui::find_widget_state<ArrangePopupState>(state_key()); }

void discard_arrange_popup_state() { ui::forget_widget_state(state_key()); }

void show_arrange_button(App& app, std::vector<Action>& pending, float width) {
  const char* popup = "##arrange-popup";
  const bool clicked = toolbar_text_button("##arrange", tr("Arrange"), width, app.settings.ui.control_height);
  // Has to follow the button directly, since the hover test refers to the last item drawn.
  if (ImGui::IsItemHovered())
    ImGui::SetTooltip("%s", static_cast<const char*>(tr("Align and distribute selected raster layers without changing the painting layer.")));
  bool shown = false;
  if (begin_popup_below_last_item(clicked, popup)) {
    shown = true;
    show_popup_body(app, pending);
    ImGui::EndPopup();
  }
  // Also covers a popup closed by choosing an arrangement: the body still stores its state in that
  // frame, and the next frame without the popup removes it.
  if (!shown) discard_arrange_popup_state();
}

}  // namespace tavelu::desktop
