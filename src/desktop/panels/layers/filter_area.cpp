/*
 * Runs the search field, the filter popup and the match buttons, and returns the filter together
 * with its query result. Each frame works on a copy of the filter stored for the document: the
 * field and popup edit the copy, the query runs on it, and the counts and buttons read that
 * result. The copy is stored again before returning, on the error path too. Selecting matches goes
 * through the "layer.selection.set" action, whereas a matched group or adjustment only becomes the
 * panel's active item. If a button changes the filter or the selection, the query runs a second
 * time so the caller gets a current result.
 */
#include "desktop/panels/layers/filter_area.h"

#include <algorithm>
#include <optional>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "application/session/painting_session.h"
#include "desktop/app/app.h"
#include "desktop/canvas/canvas_input.h"
#include "desktop/app/desktop_action.h"
#include "desktop/panels/layers/menu_drawing.h"
#include "desktop/panels/layers/layers_panel.h"
#include "desktop/panels/layers/color_labels.h"
#include "desktop/panels/layers/panel_busy.h"
#include "desktop/panels/layers/panel_memory.h"
#include "desktop/panels/layers/row_painting.h"
#include "desktop/panels/layers/text_focus.h"
#include "engine/edits/layer_selection.h"
#include "i18n/tr.h"
#include "ui/widgets/string_input.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;
using i18n::tr_format;

bool contains(std::span<const std::uint64_t> list, std::uint64_t value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// The active layer is held as a position and the selected ones as ids, so both forms are tested.
// The active layer counts as selected even if its id is not in the list. The position must be a
// valid index into the records.
bool selected_or_active(const engine::Document& document, std::uint64_t position) {
  const auto& stack = document.layers;
  return position == stack.active || contains(stack.selected_ids, stack.records[position].id);
}

void weak_label(const char* text) {
  ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
  ImGui::TextWrapped("%s", text);
  ImGui::PopStyleColor();
}

void weak_label_text(const std::string& text) { weak_label(text.c_str()); }

// The first matched row's item: layers are selected, groups and
// controllers become the panel's active item.
bool go_to_first_match(App& app, const FilteredLayers& filtered) {
  engine::Document& document = app.session().document;
  // With group data the rows are walked in display order and the first matched one decides. Group
  // and adjustment rows return false because the layer selection stays as it was, although the
  // panel's active item changes.
  if (filtered.groups) {
    for (const QueryRow& row : filtered.groups->rows) {
      if (!row.matched) continue;
      if (row.kind == "adjustment" || row.kind == "group") {
        if (row.kind == "group")
          remember_active_group_in_layers_panel(document.identity, true, row.id);
        else
          remember_active_adjustment_in_layers_panel(document.identity, true, row.id);
        request_layers_panel_frame(app);
        return false;
      }
      if (row.kind == "layer") {
        // Selection works on positions, so the row's layer id is first looked up in the records.
        // An id that is not found selects nothing.
        for (std::uint64_t i = 0; i < document.layers.records.size(); ++i)
          if (document.layers.records[i].id == row.id) {
            const std::uint64_t position[] = {i};
            return select_filter_matches(app, position, 0);
          }
        return false;
      }
    }
    return false;
  }
  if (filtered.matches->empty()) return false;
  // Without group rows the last match is taken, which is the one with the highest position in the
  // stack.
  const std::uint64_t position[] = {filtered.matches->back()};
  return select_filter_matches(app, position, 0);
}

// One combo of the filter popup: its choices as plain labels; a pick of
// another value stores it.
void filter_choice_row(std::uint8_t& byte, std::uint8_t value, const char* label) {
  if (ImGui::Selectable(tr(label), byte == value) && byte != value) byte = value;
}

struct Choice {
  std::uint8_t value;
  const char* label;
};

// The neutral value differs between the lists: 2 here and for the selection, 0 for the lock. It
// stands first in each list because filter_combo falls back to the first label.
constexpr Choice visibility_choices[] = {
    {2, tr_key("Any Visibility")}, {1, tr_key("Visible Layers")}, {0, tr_key("Hidden Layers")}};
constexpr Choice selection_choices[] = {
    {2, tr_key("Any Selection")}, {1, tr_key("Selected Layers")}, {0, tr_key("Unselected Layers")}};
constexpr Choice lock_choices[] = {{0, tr_key("Any Lock")},          {1, tr_key("Locked Layers")},
                                   {2, tr_key("Unlocked Layers")},   {3, tr_key("Pixel Locked")},
                                   {4, tr_key("Position Locked")},   {5, tr_key("Transparency Locked")}};

// The list must not be empty, as its first label is shown when the stored byte matches no choice.
// EndCombo belongs only to a BeginCombo that returned true, hence the early return.
void filter_combo(const char* id, std::span<const Choice> choices, std::uint8_t& byte) {
  const char* current = choices.front().label;
  for (const Choice& choice : choices)
    if (choice.value == byte) current = choice.label;
  if (!ImGui::BeginCombo(id, tr(current))) return;
  for (const Choice& choice : choices) filter_choice_row(byte, choice.value, choice.label);
  ImGui::EndCombo();
}

void show_filter_button(const configuration::Appearance& look, float side, LayerFilter& filter) {
  const char* popup = "##filter-layers-popup";
  // Read once, before the popup can edit the filter, so that the style push and pop below stay
  // paired.
  const bool active = filter.active();
  if (active) ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
  const bool clicked = ImGui::Button("##filter-layers", ImVec2(side, side));
  if (active) ImGui::PopStyleColor();
  const ImVec2 min = ImGui::GetItemRectMin();
  const ImVec2 max = ImGui::GetItemRectMax();
  // The icon is painted before the popup opens, while the current draw list is still that of the
  // window holding the button.
  paint_icon_glyph(*ImGui::GetWindowDrawList(), ImVec2((min.x + max.x) / 2, (min.y + max.y) / 2), 0xE152,
                   ui::widget_style().icons, look.icon_size, ImGui::GetColorU32(ImGuiCol_Text));
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", static_cast<const char*>(tr("Filter Layers")));
  if (!begin_popup_below_last_item(clicked, popup)) return;
  ImGui::TextUnformatted(tr("Filter Layers"));
  ImGui::Dummy(ImVec2(0, look.item_spacing));
  const float width = 10 * look.control_height;
  ImGui::SetNextItemWidth(width);
  if (ImGui::BeginCombo("##filter-color", tr(filter.color_label == 255 ? tr_key("Any Color")
                                                                          : color_label_name(filter.color_label)))) {
    // 255 stands for any colour, while the labels themselves use 0 to 7.
    filter_choice_row(filter.color_label, 255, tr_key("Any Color"));
    for (std::uint8_t label = 0; label < 8; ++label) filter_choice_row(filter.color_label, label, color_label_name(label));
    ImGui::EndCombo();
  }
  ImGui::SetNextItemWidth(width);
  filter_combo("##filter-visibility", visibility_choices, filter.visible);
  ImGui::SetNextItemWidth(width);
  filter_combo("##filter-selection", selection_choices, filter.selected);
  ImGui::SetNextItemWidth(width);
  filter_combo("##filter-lock", lock_choices, filter.lock);
  ImGui::BeginDisabled(!filter.active());
  if (ImGui::Button(tr("Clear Filters"))) {
    // Assigning a fresh filter clears the search text as well as the choices in this popup.
    filter = LayerFilter{};
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndDisabled();
  ImGui::EndPopup();
}

}  // namespace

// Walks the text one UTF-8 character at a time, taking the length from the lead byte, and copies
// what is not a control character. Dropped characters do not count towards the byte limit.
std::string clean_layer_search_text(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // A character cut off at the end of the text is limited to the bytes that are there, so
    // nothing past the end is read.
    const std::size_t end = std::min(i + length, text.size());
    std::uint32_t code = lead;
    // Only two-byte sequences need decoding, because U+0080 to U+009F are encoded that way. The
    // bytes C2 85 give 133 and are dropped, while C3 A9 gives 233 and is kept. Longer sequences
    // keep their lead byte as code, which is at least 224 and so passes the test.
    if (length == 2 && end - i == 2) code = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
    const bool control = code < 32 || (code >= 127 && code <= 159);
    if (!control) {
      // With 511 bytes kept, a two-byte character would make 513, so copying stops there. Nothing
      // later is added, even if it would fit.
      if (kept.size() + (end - i) > max_layer_search_bytes) break;
      kept.append(text.substr(i, end - i));
    }
    i = end;
  }
  return kept;
}

// Looks the filter up by document identity, so each document has its own. A document with nothing
// stored gets the default filter.
LayerFilter read_layer_filter(std::uint64_t document_identity) {
  if (const auto* kept = ui::find_widget_state<LayerFilter>(document_widget_id("layer-filter", document_identity)))
    return *kept;
  return {};
}

void store_layer_filter(std::uint64_t document_identity, const LayerFilter& filter) {
  ui::widget_state<LayerFilter>(document_widget_id("layer-filter", document_identity)) = filter;
}

// Does nothing without positions or while the panel is busy. A selection that is already right
// runs no action, but the active group and the selection anchor are still cleared, and the result
// is false.
bool select_filter_matches(App& app, std::span<const std::uint64_t> positions, int mode) {
  if (positions.empty() || !layers_panel_idle(app)) return false;
  engine::Document& document = app.session().document;
  const auto& records = document.layers.records;
  std::vector<std::uint64_t> ids;
  // Going through the records in order gives the ids in stack order, whatever the order of the
  // positions. The comparison with the current selection below depends on that order.
  for (std::uint64_t i = 0; i < records.size(); ++i)
    if (contains(positions, i) || (mode == 1 && selected_or_active(document, i))) ids.push_back(records[i].id);
  if (ids.empty()) return false;
  json::Value args = json::Value::object();
  args["layer_ids"] = ids;
  // The active layer stays as it is if it is part of the new selection. Otherwise the last id, the
  // highest in the stack, becomes active.
  if (!contains(ids, records[document.layers.active].id)) args["active_layer_id"] = ids.back();
  const bool changed = ids != engine::collect_selected_layer_ids(document);
  if (changed && !run_desktop_action(app, "layer.selection.set", std::move(args), app.session().revision))
    return false;
  const std::uint64_t identity = app.session().document.identity;
  remember_active_group_in_layers_panel(identity, false, 0);
  ui::forget_widget_state(document_widget_id("layer-selection-anchor", identity));
  request_layers_panel_frame(app);
  return changed;
}

// Must be called inside an open ImGui window, since it lays out its widgets there. The order
// matters: edits first, then the query, then the counts and buttons that read its result.
FilterArea show_layer_filter_area(App& app) {
  application::PaintingSession& session = app.session();
  const std::uint64_t identity = session.document.identity;
  LayerFilter filter = read_layer_filter(identity);

  const configuration::Appearance& look = app.settings.ui;
  const bool focus = consume_text_field_focus(app, document_widget_id("layer-search", identity));
  const float button = std::max(look.control_height, look.icon_size + 2 * ImGui::GetStyle().FramePadding.y);
  const float gap = ImGui::GetStyle().ItemSpacing.x;
  // The field leaves room for the square filter button and the gap beside it, but does not get
  // narrower than one control height.
  ImGui::SetNextItemWidth(std::max(ImGui::GetContentRegionAvail().x - button - gap, look.control_height));
  if (ui::input_text_with_hint("##layer-search", tr("Find Layers"), filter.query))
    filter.query = clean_layer_search_text(filter.query);
  select_search_text_once_focused(document_widget_id("layer-search", identity), focus);
  if (focus) ImGui::SetScrollHereY();
  if (ImGui::IsItemHovered())
    ImGui::SetTooltip("%s", static_cast<const char*>(tr("Enter goes to the first match. Esc clears the search text.")));
  const bool focused = ImGui::IsItemFocused() || ImGui::IsItemActive();
  const bool lost = ImGui::IsItemDeactivated();
  bool enter = false;
  // Either key can end the field's editing within this same frame, so a field that has just lost
  // its active state counts too. Enter is accepted only in that case, and leaving the field by a
  // click does not trigger it.
  if ((focused || lost) && key_pressed_this_frame(app.frame, ui::Key::Escape)) {
    filter.query.clear();
    if (focused) ImGui::ClearActiveID();
  } else if (lost && key_pressed_this_frame(app.frame, ui::Key::Enter)) {
    enter = true;
  }
  ImGui::SameLine();
  show_filter_button(look, button, filter);
  // Taken after the field and popup have made their edits, so a later difference can only come
  // from the Clear Filters button below.
  const LayerFilter snapshot = filter;

  FilterArea area{filter, query_filtered_layers(session, filter)};
  if (!area.result.ok()) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.93f, 0.66f, 0.33f, 1.0f));
    ImGui::TextWrapped("%s", static_cast<const char*>(tr(area.result.error())));
    ImGui::PopStyleColor();
    store_layer_filter(identity, filter);
    return area;
  }
  const engine::Document& document = session.document;
  const auto& records = document.layers.records;
  // Refers to data reached through area, so area may only be replaced once the buttons and the
  // Enter key are done with it.
  const std::vector<std::uint64_t>& matches = *area.result->matches;
  std::uint64_t selected = 0;
  std::uint64_t outside = 0;
  for (std::uint64_t i = 0; i < records.size(); ++i) {
    if (!selected_or_active(document, i)) continue;
    ++selected;
    if (!contains(matches, i)) ++outside;
  }
  if (selected > 1) weak_label_text(tr_format("{} selected", {selected}));
  if (outside > 0) weak_label_text(tr_format("{} selected outside this filter", {outside}));

  bool changed = false;
  if (filter.active()) {
    const GroupQueryResult* groups = area.result->groups.get();
    const bool has_adjustments = document.layers.groups && !document.layers.groups->adjustments.empty();
    if (groups != nullptr && has_adjustments) {
      weak_label_text(tr_format("Matches: {layers} layers, {groups} groups, {adjustments} adjustments.",
                           {i18n::arg("layers", matches.size()), i18n::arg("groups", groups->matching_group_count),
                            i18n::arg("adjustments", groups->matching_adjustment_count)}));
    } else if (groups != nullptr) {
      weak_label_text(tr_format("{} layers and {} groups match", {matches.size(), groups->matching_group_count}));
    } else {
      weak_label_text(tr_format("{} of {} layers", {matches.size(), records.size()}));
    }
    if (!contains(matches, document.layers.active)) weak_label(tr("Active layer is outside this filter."));

    bool unselected_match = false;
    for (std::uint64_t position : matches)
      if (position != document.layers.active && !selected_or_active(document, position)) unselected_match = true;
    const bool selection_outside = outside > 0;
    const bool item_active = read_layers_panel_item(identity).kind != ActiveItemKind::none;
    // Selecting replaces the selection, so it is offered when some match is unselected, some
    // selected layer lies outside, or a panel item is active. Adding needs the first two together:
    // with layer 2 selected and matches 2 and 5, adding would give the same as selecting, so only
    // Select Matches is enabled.
    const bool enabled = !matches.empty() && layers_panel_idle(app);
    std::optional<int> mode;
    // Short of room, a button goes on the next line whole.
    const auto select_text = tr("Select Matches");
    const auto add_text = tr("Add Matches");
    const auto clear_text = tr("Clear Filters");
    ImGui::PushID(static_cast<int>(document_widget_id("select-layer-matches", identity)));
    const TextButtonFlow row({select_text, add_text, clear_text});
    ImGui::BeginDisabled(!(enabled && (unselected_match || selection_outside || item_active)));
    if (row.button(0, "##select-matches")) mode = 0;
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
      ImGui::SetTooltip("%s", static_cast<const char*>(
                                  tr("Replace the selection with matching layers only. If needed, activate the topmost match.")));
    ImGui::EndDisabled();
    ImGui::BeginDisabled(!(enabled && unselected_match && selection_outside));
    if (row.button(1, "##add-matches")) mode = 1;
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
      ImGui::SetTooltip("%s", static_cast<const char*>(tr("Keep the current selection and add matching layers.")));
    ImGui::EndDisabled();
    if (row.button(2, "##clear-filters")) filter = LayerFilter{};
    ImGui::PopID();
    if (mode) changed = select_filter_matches(app, matches, *mode);
    // Enter is ignored if Clear Filters was pressed in this frame, as the result then belongs to
    // the old filter.
    if (enter && filter == snapshot && layers_panel_idle(app)) changed = go_to_first_match(app, *area.result) || changed;
  }
  store_layer_filter(identity, filter);
  // A changed selection needs a new query too, because the filter can itself depend on which
  // layers are selected.
  if (changed || filter != snapshot) area = FilterArea{filter, query_filtered_layers(session, filter)};
  area.filter = filter;
  return area;
}

}  // namespace tavelu::desktop
