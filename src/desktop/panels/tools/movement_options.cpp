/*
 * Lets the user pick what the movement tool acts on and says in words what would move.
 * movement_subject has the engine resolve the chosen target against the document and turns the
 * answer, or its error, into one line and some notes. show_movement_options draws the combo box,
 * sends changed preferences as an action, and then draws the subject's text followed by two fixed
 * hints.
 */
#include "desktop/panels/tools/movement_options.h"

#include <imgui.h>

#include <algorithm>
#include <array>

#include "application/session/canvas_state_sources.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/panels/layers/layer_labels.h"
#include "desktop/panels/tools/option_row.h"
#include "engine/contact/paint_admission.h"
#include "engine/document/document.h"
#include "engine/edits/layer_selection.h"
#include "i18n/labels.h"
#include "i18n/text_format.h"
#include "i18n/tr.h"
#include "ui/widgets/label_painters.h"

namespace tavelu::desktop {

namespace {

// Indexed by the numeric value of MovementTarget, so the order must match that enum, and a further
// target needs a label here.
constexpr std::array<const char*, 4> target_labels = {
    tr_key("Auto: Mask, Selection or Layer"), tr_key("Active Layer"), tr_key("Selected Pixels"),
    tr_key("Selection Outline")};

// The found flag separates a missing layer from one whose label is empty.
std::string layer_name(const engine::Document& document, std::uint64_t id, bool& found) {
  const auto& records = document.layers.records;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (records[i].id != id) continue;
    found = true;
    return layer_display_label(document, i);
  }
  found = false;
  return {};
}

bool has_unlinked_mask(const engine::Document& document, std::uint64_t layer) {
  for (const engine::MaskMetadata& mask : document.masks.state.items)
    if (mask.owner.kind == engine::MaskOwnerKind::kLayer && mask.owner.id == layer && !mask.linked) return true;
  return false;
}

}  // namespace

MovementSubject movement_subject(const engine::Document& document, configuration::MovementTarget target) {
  using Kind = engine::ResolvedPaintTarget::Kind;
  // The cast carries the bare number over, so MovementTarget and TargetRequest must number their
  // members alike.
  const auto resolved =
      engine::resolve_paint_target(document, static_cast<engine::TargetRequest>(target), false, 0);
  MovementSubject subject;
  if (!resolved.ok()) {
    // When nothing can be resolved, the translated error takes the place of the subject and there
    // are no notes.
    subject.line = i18n::translate_string(resolved.error().message);
    return subject;
  }
  const engine::ResolvedPaintTarget& at = *resolved;
  // Layer pixels are the starting label, which the tests below replace by kind. A linked mask
  // changes the label only when layer pixels move.
  const char* label = tr_key("Layer pixels");
  if (at.kind == Kind::layer_pixels && at.linked_mask_id) label = tr_key("Layer and linked mask");
  if (at.kind == Kind::layer_selection) label = tr_key("Selected Pixels");
  if (at.kind == Kind::selection_mask) label = tr_key("Selection Outline");
  if (at.kind == Kind::raster_mask) label = tr_key("Raster mask");
  subject.line = i18n::tr(label).str();
  // A selection outline gets no layer name. Otherwise a layer called Ink gives "Layer pixels:
  // Ink", and an id without a record leaves the label alone.
  if (at.kind != Kind::selection_mask) {
    bool found = false;
    const std::string name = layer_name(document, at.layer_id, found);
    if (found) subject.line += ": " + name;
  }
  if (at.kind == Kind::raster_mask) {
    subject.notes.push_back(i18n::tr("Mask only; layer pixels stay fixed.").str());
    subject.notes.push_back(i18n::tr("Exposed mask areas reveal the layer.").str());
  } else if (at.kind == Kind::layer_pixels) {
    const auto linked = engine::linked_layer_ids(document.layers.records, at.layer_id);
    // A single id means the layer moves by itself; three ids give "3 linked layers move together."
    // A failed lookup only leaves out the note.
    if (linked.ok() && linked->size() > 1)
      subject.notes.push_back(i18n::tr_format("{} linked layers move together.", {linked->size()}));
    // A linked mask takes precedence, so the note about a fixed mask appears only when no linked
    // one moves along.
    if (at.linked_mask_id) {
      subject.notes.push_back(i18n::tr("Exposed mask areas reveal the layer.").str());
    } else if (has_unlinked_mask(document, at.layer_id)) {
      subject.notes.push_back(i18n::tr("Unlinked mask stays fixed.").str());
    }
  }
  return subject;
}

// With 8 px spacing and a 13 px font, a 300 px panel gives min(284, 208) = 208 and a 150 px panel
// gives 134. The result is negative for a panel narrower than two spacings, which is why the
// caller raises it to at least 1.
float movement_target_width(float panel_width, float font_size, float item_spacing) {
  return std::min(panel_width - 2 * item_spacing, 16 * font_size);
}

void show_movement_options(float panel_width, App& app, OptionRow& row) {
  const configuration::Appearance& look = app.settings.ui;
  const configuration::MovementPreferences before = application::current_movement_options(app.session());
  configuration::MovementPreferences options = before;
  ImGui::PushID("movement-options");
  const float box = std::max(movement_target_width(panel_width, look.font_size, look.item_spacing), 1.0f);
  row.next(labelled_width(i18n::tr("Target"), box));
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(i18n::tr("Target"));
  ImGui::SameLine();
  ImGui::SetNextItemWidth(box);
  // A value beyond the labels shows the last label in the closed box, and no entry in the list is
  // then marked. The text is cut to the box width less the arrow button, which is one frame height
  // wide, and the padding on both sides.
  const auto current = static_cast<std::size_t>(options.target);
  // The closed box says its choice whole, or cut with "…".
  const std::string shown =
      ui::elided_label(i18n::tr(target_labels[std::min<std::size_t>(current, 3)]).view(), ImGui::GetFont(),
                       ImGui::GetFontSize(), box - ImGui::GetFrameHeight() - 2 * ImGui::GetStyle().FramePadding.x);
  if (ImGui::BeginCombo("##movement-target", shown.c_str())) {
    for (std::size_t i = 0; i < target_labels.size(); ++i)
      if (ImGui::Selectable(i18n::tr(target_labels[i]), i == current))
        options.target = static_cast<configuration::MovementTarget>(i);
    ImGui::EndCombo();
  }
  ImGui::PopID();
  // The function runs on every draw, so the action is sent only when the pick really changed
  // something.
  if (!(options == before))
    run_desktop_action(app, "toolbox.movement.options", configuration::movement_preferences_to_json(options));
  // Resolved from the local options, so the text follows a new pick in the same frame.
  const MovementSubject subject = movement_subject(app.session().document, options.target);
  // Each line follows on the row where it fits, else starts a line of its
  // own and wraps at the panel's edge.
  const auto line = [&](const char* text, bool weak) {
    // Capped at the panel width, so a long text asks for one full row at most and wraps within it.
    row.next(std::min(ImGui::CalcTextSize(text).x, panel_width));
    ImGui::AlignTextToFramePadding();
    ImGui::PushTextWrapPos(0);
    if (weak) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    ImGui::TextUnformatted(text);
    if (weak) ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
  };
  line(subject.line.c_str(), false);
  for (const std::string& note : subject.notes) line(note.c_str(), true);
  line(i18n::tr("Drag the position outline; release to move. Shift constrains the axis. Esc cancels."), false);
  line(i18n::tr("Pixels beyond the canvas are clipped. Undo restores them."), false);
}

}  // namespace tavelu::desktop
