/*
 * Draws one adjustment's controls with ImGui and turns presses into Actions on the caller's
 * pending list or values written through the input struct's pointers. Sibling positions come from
 * the group tree JSON, which the menu builds from the document whenever it is drawn, so a move
 * index matches that frame's tree. Applying a draft sends the revision it was based on, and
 * refreshing moves that base forward while the draft stays. The target functions work on one
 * vector of layer ids that the caller owns.
 */
#include "desktop/panels/adjustments/controller_pieces.h"

#include <algorithm>
#include <cctype>

#include <imgui.h>

#include "application/groups/group_tree_state.h"
#include "common/text_key.h"
#include "desktop/app/app.h"
#include "desktop/liquify/layer_set_shortcuts.h"
#include "desktop/panels/adjustments/adjustment_text.h"
#include "desktop/panels/adjustments/group_tree_listing.h"
#include "desktop/panels/adjustments/provider_choices.h"
#include "desktop/panels/layers/adjustment_inspector.h"
#include "desktop/panels/layers/layer_labels.h"
#include "desktop/panels/layers/menu_drawing.h"
#include "desktop/panels/layers/panel_memory.h"
#include "desktop/panels/layers/shared_adjustment_preview.h"
#include "engine/document/document.h"
#include "engine/edits/layer_selection.h"
#include "ui/widgets/widget_style.h"
#include "windowing/window_system.h"

namespace tavelu::desktop::adjustments {
namespace {

bool contact_in_progress(const App& app) { return !app.session().contact.idle() || app.session().contact.active(); }

json::Value id_list(const std::vector<std::uint64_t>& ids) {
  json::Value list = json::Value::array();
  for (std::uint64_t id : ids) list.push_back(id);
  return list;
}

}  // namespace

// Gives nullopt when the tree has no row for the adjustment, when the sibling list is missing or
// empty, or when that list does not contain it. A row without parent_id counts as a root item.
std::optional<ControllerPlace> controller_place(const json::Value& tree, std::uint64_t adjustment_id) {
  const json::Value* row = find_row(tree, "adjustment", adjustment_id);
  if (row == nullptr) return std::nullopt;
  ControllerPlace place;
  place.parent_id = listing_id(*row, "parent_id").value_or(0);
  const json::Value* siblings =
      place.parent_id == 0 ? listing_member(tree, "roots") : group_children(tree, place.parent_id);
  if (siblings == nullptr || !siblings->is_array() || siblings->empty()) return std::nullopt;
  for (std::size_t i = 0; i < siblings->size(); ++i) {
    if (names_item((*siblings)[i], "adjustment", adjustment_id)) {
      place.index = i;
      place.siblings = siblings->size();
      return place;
    }
  }
  return std::nullopt;
}

void show_adjustment_controller_menu(const ControllerMenuInputs& inputs) {
  const std::uint64_t id = inputs.adjustment_id;
  const auto queue = [&](const char* action, json::Value args) {
    inputs.pending->push_back(Action{action, std::move(args), std::nullopt});
    ImGui::CloseCurrentPopup();
  };
  // A null pointer or an empty optional hides the item, while a known but empty list shows it
  // greyed out, as does an unapplied draft.
  if (inputs.bound_layers != nullptr && inputs.bound_layers->has_value()) {
    const std::vector<std::uint64_t>& bound = **inputs.bound_layers;
    if (ImGui::MenuItem(adjustments_text(tr_key("Select Bound Layers")), nullptr, false,
                        !inputs.draft_dirty && !bound.empty()))
      queue("layer.selection.set", json::Value{{"layer_ids", id_list(bound)}});
  }
  const json::Value tree = application::build_group_tree_json(*inputs.document);
  const json::Value* roots = listing_member(tree, "roots");
  bool at_root = false;
  if (roots != nullptr && roots->is_array())
    for (const json::Value& item : *roots) at_root = at_root || names_item(item, "adjustment", id);
  if (!at_root && ImGui::MenuItem(adjustments_text(tr_key("Move Controller to Root")))) {
    // One past the last root item is the top: with four roots the index is 4. The adjustment is
    // not among them here, so taking it from its old parent shifts nothing.
    const std::size_t count = roots != nullptr && roots->is_array() ? roots->size() : 0;
    queue("adjustment.move", json::Value{{"adjustment_id", id}, {"parent_id", 0u}, {"index", count}});
  }
  if (ImGui::MenuItem(i18n::tr("Delete Adjustment"))) queue("adjustment.delete", json::Value{{"adjustment_id", id}});
  if (const auto place = controller_place(tree, id)) {
    // Up adds one because index 0 is the bottom. Of three siblings, index 1 may go to 2, and index
    // 2 is stopped because 3 < 3 is false.
    if (ImGui::MenuItem(i18n::tr("Move Up"), nullptr, false, place->index + 1 < place->siblings))
      queue("adjustment.move",
            json::Value{{"adjustment_id", id}, {"parent_id", place->parent_id}, {"index", place->index + 1}});
    // The index is unsigned and would wrap below 0. The item is disabled at the bottom, and the
    // conditional below holds the argument at 0 as well.
    if (ImGui::MenuItem(i18n::tr("Move Down"), nullptr, false, place->index > 0))
      queue("adjustment.move", json::Value{{"adjustment_id", id},
                                           {"parent_id", place->parent_id},
                                           {"index", place->index == 0 ? 0 : place->index - 1}});
  }
}

bool draft_apply_enabled(bool dirty, bool stale, bool validation_failed, const std::string& name, bool contact) {
  // all_of is true for an empty string, so an empty name blocks Apply just like one of spaces. The
  // unsigned char parameter keeps non-ASCII bytes within the range isspace accepts.
  const bool blank = std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c) != 0; });
  return dirty && !stale && !validation_failed && !blank && !contact;
}

json::Value build_adjustment_set_args(std::uint64_t adjustment_id, const engine::AdjustmentBody& draft) {
  return adjustment_set_arguments(draft, adjustment_id);
}

void show_adjustment_draft_actions(const DraftActionInputs& inputs) {
  App& app = *inputs.app;
  const bool contact = contact_in_progress(app);
  const bool failed = !inputs.apply_error->empty();
  // Short of room, a button goes on the next line whole.
  const auto cancel_text = i18n::tr("Cancel");
  const auto apply_text = failed ? i18n::tr("Retry Apply") : i18n::tr("Apply");
  const auto refresh_text = adjustments_text(tr_key("Keep Draft and Refresh"));
  const auto reload_text = i18n::tr("Reload Adjustment");
  // Labels must be added in the order the buttons are drawn below, under the same conditions,
  // because item counts through both. Reload is number 2 when only stale is set and number 3 when
  // the artwork has changed too.
  std::vector<const char*> labels{cancel_text, apply_text};
  if (inputs.artwork_changed) labels.push_back(refresh_text);
  if (inputs.stale) labels.push_back(reload_text);
  const TextButtonFlow row(labels);
  std::size_t item = 0;
  // Cancel stays available after a failed apply even if the draft is no longer dirty.
  ImGui::BeginDisabled(!inputs.draft_dirty && !failed);
  if (row.button(item++, "##cancel")) *inputs.discard_request = true;
  ImGui::EndDisabled();
  const bool invalid = inputs.validation_error != nullptr && inputs.validation_error->has_value();
  ImGui::BeginDisabled(!draft_apply_enabled(inputs.draft_dirty, inputs.stale, invalid, inputs.draft->name, contact));
  if (row.button(item++, "##apply"))
    inputs.pending->push_back(
        Action{"adjustment.set", build_adjustment_set_args(inputs.adjustment_id, *inputs.draft), *inputs.base_revision});
  ImGui::EndDisabled();
  if (inputs.artwork_changed) {
    ImGui::BeginDisabled(contact);
    if (row.button(item++, "##keep-draft-and-refresh")) {
      *inputs.base_revision = app.session().revision;
      // The status line is cleared only if it still shows this apply error, so another message
      // survives. The comparison has to come before apply_error is emptied.
      if (failed && *inputs.apply_error == app.status_text) app.status_text.clear();
      inputs.apply_error->clear();
      remove_shared_adjustment_preview(shared_preview_id(app.session().document.identity, inputs.adjustment_id));
      app.environment.main_window.repaints().request_repaint();
    }
    ImGui::EndDisabled();
  }
  // Reloading raises the same flag as Cancel, so the caller handles both as one discard.
  if (inputs.stale && row.button(item++, "##reload-adjustment")) *inputs.discard_request = true;
}

void show_binding_buttons(std::vector<std::uint64_t>& targets, const engine::Document& document) {
  const auto bind_text = adjustments_text(tr_key("Bind Selected Layers"));
  const auto unbind_text = adjustments_text(tr_key("Unbind All Layers"));
  const TextButtonFlow row({bind_text, unbind_text});
  if (row.button(0, "##bind-selected-layers")) targets = engine::collect_selected_layer_ids(document);
  if (row.button(1, "##unbind-all-layers")) targets.clear();
}

// Does not look for duplicates when appending. The target list below calls it with ticked set only
// for an id it has just failed to find.
void set_target(std::vector<std::uint64_t>& targets, std::uint64_t layer_id, bool ticked) {
  if (ticked) {
    targets.push_back(layer_id);
  } else {
    targets.erase(std::remove(targets.begin(), targets.end(), layer_id), targets.end());
  }
}

bool show_adjustment_target_list(const App& app, std::vector<std::uint64_t>& targets) {
  const engine::Document& document = app.session().document;
  bool changed = false;
  if (layer_sets::has_groups(document) || layer_sets::has_links(document))
    changed = layer_sets::show_layer_set_shortcuts(app, targets);
  const float unit = adjustment_panel_unit(app);
  ImGui::PushID("adjustment-target-list");
  ImGui::PushID(static_cast<int>(document.identity));
  ImGui::BeginChild("targets", ImVec2(0, 5 * unit));
  // Runs from the last record to the first; the test comes before the decrement, so three records
  // give 2, 1, 0 and an empty document gives none.
  for (std::size_t i = document.layers.records.size(); i-- > 0;) {
    const std::uint64_t id = document.layers.records[i].id;
    bool ticked = std::find(targets.begin(), targets.end(), id) != targets.end();
    ImGui::PushID(static_cast<int>(id));
    if (ui::check_box(layer_display_label(document, i).c_str(), &ticked)) {
      set_target(targets, id, ticked);
      changed = true;
    }
    ImGui::PopID();
  }
  ImGui::EndChild();
  ImGui::PopID();
  ImGui::PopID();
  return changed;
}

}  // namespace tavelu::desktop::adjustments
