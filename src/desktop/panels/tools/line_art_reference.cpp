/*
 * Lets the user choose what Fill and Magic Wand sample, and offers a button that adds a blank
 * layer under the line art. The session's stored layer id and the caller's sample_merged flag
 * together form one LineArtReference. show_line_art_reference draws the combo box from it,
 * collects the pick in a working copy, and after the popup has reference_change turn the
 * difference into a set or clear action. The flag is only written back to the caller, which has to
 * store it. The New Flats Layer button runs its own action directly.
 */
#include "desktop/panels/tools/line_art_reference.h"

#include <imgui.h>

#include <cstdint>
#include <optional>

#include "application/workbench/sampling_state.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/panels/layers/layer_labels.h"
#include "engine/document/document.h"
#include "engine/document/document_limits.h"
#include "i18n/labels.h"
#include "i18n/text_format.h"
#include "i18n/tr.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop {

namespace {

// The pointer leads into the record vector, so it must not be used after an action that adds or
// moves layers. Null when the active index is past the end.
const engine::LayerRecord* active_record(const engine::Document& document) {
  const auto& records = document.layers.records;
  return document.layers.active < records.size() ? &records[document.layers.active] : nullptr;
}

bool has_layer(const engine::Document& document, std::uint64_t id) {
  for (const engine::LayerRecord& record : document.layers.records)
    if (record.id == id) return true;
  return false;
}

void warning(const char* text) {
  ImGui::PushStyleColor(ImGuiCol_Text, ui::widget_style().warning_text);
  ImGui::PushTextWrapPos(0);
  ImGui::TextUnformatted(i18n::tr(text));
  ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
}

}  // namespace

// A stored id wins over the flag: id 7 with sample_merged true gives layer 7. The other kinds
// carry layer 0, so the member-wise comparison tells them apart by kind alone.
LineArtReference current_line_art_reference(std::optional<std::uint64_t> stored, bool sample_merged) {
  if (stored) return {LineArtReference::Kind::layer, *stored};
  return {sample_merged ? LineArtReference::Kind::sample_merged : LineArtReference::Kind::active_layer, 0};
}

std::string line_art_layer_label(const std::vector<engine::LayerRecord>& layers, std::uint64_t id) {
  for (std::size_t i = 0; i < layers.size(); ++i) {
    if (layers[i].id != id) continue;
    // The id at the end tells layers with equal names apart.
    return layer_row_label(layers[i].name, i) + "  \u00B7  #" + std::to_string(id);
  }
  return i18n::tr("Missing Line Art").str();
}

// Going from layer 3 to layer 5 gives set 5 without a clear, because a set replaces the reference.
// Leaving layer 3 for another kind gives a clear. Switching between active layer and merged image
// gives neither, since no id is stored for those; the caller then changes only its flag.
ReferenceChange reference_change(const LineArtReference& old_value, const LineArtReference& new_value) {
  using Kind = LineArtReference::Kind;
  if (new_value.kind == Kind::layer)
    return old_value == new_value ? ReferenceChange{} : ReferenceChange{new_value.layer, false};
  return ReferenceChange{std::nullopt, old_value.kind == Kind::layer};
}

// The capacity check gets the present layer count, before the addition. The next id must be below
// the limit, so the button is already off when the two are equal.
bool new_flats_layer_enabled(const FlatsLayerFacts& facts) {
  return !facts.contact && facts.target_exists &&
         engine::check_layer_capacity(facts.width, facts.height, facts.raster_layers).ok() &&
         facts.next_layer_id < engine::kLayerIdLimit;
}

// A stored id is returned even if its layer is gone; the button finds that out through
// target_exists.
std::optional<std::uint64_t> new_flats_layer_target(const App& app) {
  if (auto stored = application::painting_reference_layer_id(app.session())) return stored;
  const engine::LayerRecord* active = active_record(app.session().document);
  if (active == nullptr) return std::nullopt;
  return active->id;
}

json::Value new_flats_layer_arguments(std::uint64_t target) {
  return json::Value{{"below_layer_id", target}, {"pin_line_art", true}};
}

void show_new_flats_layer_button(App& app, bool close_popup) {
  const engine::Document& document = app.session().document;
  const std::optional<std::uint64_t> target = new_flats_layer_target(app);
  // Filled by position, so the order must follow the members of FlatsLayerFacts; two swapped
  // numbers would still compile.
  const FlatsLayerFacts facts{app.session().contact.active(), document.width, document.height,
                              document.layers.records.size(), document.layers.next_layer_id,
                              target && has_layer(document, *target)};
  ImGui::BeginDisabled(!new_flats_layer_enabled(facts));
  const bool clicked = ImGui::Button(i18n::tr("New Flats Layer"));
  ImGui::EndDisabled();
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
    ImGui::BeginTooltip();
    if (target) ImGui::TextUnformatted(line_art_layer_label(document.layers.records, *target).c_str());
    ImGui::TextUnformatted(i18n::tr("Use this layer as line art and add a blank layer underneath."));
    ImGui::EndTooltip();
  }
  if (!clicked || !target) return;
  // This closes the popup being drawn, so close_popup is meant for a caller inside one, such as
  // the compact combo box.
  if (close_popup) ImGui::CloseCurrentPopup();
  run_desktop_action(app, "layer.add", new_flats_layer_arguments(*target));
}

void show_line_art_reference(App& app, bool& sample_merged, bool compact, bool painting) {
  using Kind = LineArtReference::Kind;
  const engine::Document& document = app.session().document;
  const auto& records = document.layers.records;
  const LineArtReference old_value =
      current_line_art_reference(application::painting_reference_layer_id(app.session()), sample_merged);
  LineArtReference working = old_value;
  // By id: New Flats Layer inside the popup adds a layer, which moves the records.
  const engine::LayerRecord* active_at_start = active_record(document);
  const bool has_active = active_at_start != nullptr;
  // The 0 for a missing active layer is not compared alone: both uses test has_active first.
  const std::uint64_t active_id = has_active ? active_at_start->id : 0;
  const float width = compact ? 12 * app.settings.ui.font_size : ImGui::GetContentRegionAvail().x;
  const std::string selected = old_value.kind == Kind::layer ? line_art_layer_label(records, old_value.layer)
                               : old_value.kind == Kind::sample_merged ? i18n::tr("Sample Merged").str()
                                                                       : i18n::tr("Active Layer").str();
  // Four different ids keep the combo boxes of the compact, full, painting and non-painting uses
  // apart.
  ImGui::PushID(painting ? (compact ? "line-art-pc" : "line-art-p") : (compact ? "line-art-c" : "line-art"));
  ImGui::SetNextItemWidth(std::max(width, 1.0f));
  // As tall as its entries: the default height cuts the last of them
  // (and New Flats Layer under them) behind a scroll bar.
  if (ImGui::BeginCombo("##line-art", selected.c_str(), ImGuiComboFlags_HeightLargest)) {
    if (ImGui::Selectable(i18n::tr("Active Layer"), working.kind == Kind::active_layer)) working = {};
    if (ImGui::Selectable(i18n::tr("Sample Merged"), working.kind == Kind::sample_merged))
      working = {Kind::sample_merged, 0};
    ImGui::Separator();
    ImGui::TextDisabled("%s", i18n::tr("Line Art Reference").c_str());
    // Records are stored bottom first, so counting down lists the top layer first. The test comes
    // before the decrement: three records give 2, 1, 0, and none give no pass.
    for (std::size_t i = records.size(); i-- > 0;) {
      const engine::LayerRecord& record = records[i];
      const std::string label = line_art_layer_label(records, record.id);
      // While painting, the active layer cannot be its own line art; other uses may pick it.
      const bool disabled = painting && has_active && active_id == record.id;
      ImGui::PushID(static_cast<int>(i));
      ImGui::BeginDisabled(disabled);
      if (ImGui::Selectable(label.c_str(), old_value.kind == Kind::layer && old_value.layer == record.id))
        working = {Kind::layer, record.id};
      ImGui::EndDisabled();
      if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", disabled ? i18n::tr("Choose a different layer to paint below the line art.").c_str()
                                         : label.c_str());
      ImGui::PopID();
    }
    if (compact && painting) {
      ImGui::Separator();
      show_new_flats_layer_button(app, true);
    }
    ImGui::EndCombo();
  }
  if (ImGui::IsItemHovered())
    ImGui::SetTooltip("%s\n%s", selected.c_str(),
                      i18n::tr("A line art reference is shared by Fill and Magic Wand.").c_str());
  ImGui::PopID();

  // Compared with the choice from the start of the call, not with the session's present state, so
  // whatever New Flats Layer changed inside the popup is not undone here.
  const ReferenceChange change = reference_change(old_value, working);
  if (change.set) {
    run_desktop_action(app, "painting.reference.set", json::Value{{"layer_id", *change.set}});
  } else if (working.kind != Kind::layer && working.kind != old_value.kind) {
    // When a layer was stored, the flag follows only if the clear succeeds; otherwise the stored
    // id would still win and the flag would change without effect on the choice shown.
    const bool cleared = !change.clear || run_desktop_action(app, "painting.reference.clear", json::Value::object());
    if (cleared) sample_merged = working.kind == Kind::sample_merged;
  }

  // Read again because the actions above may have changed the reference.
  const std::optional<std::uint64_t> now = application::painting_reference_layer_id(app.session());
  if (now && !has_layer(app.session().document, *now)) {
    warning(tr_key("The line art layer no longer exists. Choose another reference."));
  } else if (now && painting && has_active && active_id == *now) {
    warning(tr_key("Choose a different layer to paint below the line art."));
  }
}

}  // namespace tavelu::desktop
