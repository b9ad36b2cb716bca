/*
 * Draws the popup that creates an adjustment and ends in at most one adjustment.create request per
 * frame. What must last between frames, the layer binding and the mask tick, lives in widget state
 * found by id, and a binding exists exactly as long as its state does. A binding remembers the
 * session revision it was captured at, and once the session moves on, creation stays disabled
 * until the targets are refreshed. A pressed kind button only fills a local choice; after drawing,
 * that choice is combined with either the bound layers or a place in the group tree.
 */
#include "desktop/panels/adjustments/creation_menu.h"

#include <algorithm>

#include "application/groups/group_tree_state.h"
#include "common/text_key.h"
#include "desktop/app/app.h"
#include "desktop/panels/adjustments/adjustment_text.h"
#include "desktop/panels/adjustments/controller_pieces.h"
#include "desktop/panels/adjustments/group_tree_listing.h"
#include "desktop/panels/adjustments/provider_choices.h"
#include "desktop/panels/layers/panel_memory.h"
#include "engine/document/document.h"
#include "engine/edits/layer_selection.h"
#include "engine/native_backend.h"
#include "i18n/text_format.h"
#include "ui/widgets/widget_memory.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop::adjustments {
namespace {

struct SelectionMaskToggle {
  bool on = false;
};

// Without a backend no family is supported. The last return serves any other kernel name, so
// callers must filter first; the menu asks only about levels, curves, hsl and quantization.
bool family_supported(const std::string& kernel, const engine::NativeBackend* backend) {
  if (backend == nullptr) return false;
  if (kernel == "levels") return backend->has_levels();
  if (kernel == "curves") return backend->has_curves();
  if (kernel == "hsl") return backend->has_hsl();
  return backend->has_quantization();
}

json::Value id_list(const std::vector<std::uint64_t>& ids) {
  json::Value list = json::Value::array();
  for (std::uint64_t id : ids) list.push_back(id);
  return list;
}

// Compares sorted copies, so {4, 9, 7} matches {4, 7, 9}, while {1, 1, 2} and {1, 2, 2} differ
// because repeats count.
bool same_ids_reordered(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b) {
  if (a.size() != b.size()) return false;
  std::vector<std::uint64_t> x = a, y = b;
  std::sort(x.begin(), x.end());
  std::sort(y.begin(), y.end());
  return x == y;
}

}  // namespace

// Once bound, the count follows the target list and no longer the live selection. With three
// layers captured and one unticked the label reads "Bind Layers (2)"; with the targets unchanged
// it keeps the "Selected" wording and shows 3.
std::string binding_toggle_label(const AdjustmentBindingState* bound, std::size_t selected_count) {
  if (bound != nullptr && bound->target_ids != bound->captured_ids)
    return i18n::format_text(tr_key("Bind Layers ({count})"), {i18n::arg("count", bound->target_ids.size())});
  const std::size_t count = bound != nullptr ? bound->target_ids.size() : selected_count;
  return i18n::format_text(tr_key("Bind Selected Layers ({count})"), {i18n::arg("count", count)});
}

// Returns the parent id and the index to insert at. An active group wins and the item goes on top
// of its children. Otherwise it goes directly above the anchor: with roots A, B, C and anchor B at
// index 1 the result is {0, 2}. If the anchor is not found among its siblings, the index falls
// back to layer_count.
std::pair<std::uint64_t, std::uint64_t> adjustment_destination(const json::Value& tree,
                                                               std::optional<std::uint64_t> active_group,
                                                               ItemRef anchor, std::uint64_t layer_count) {
  if (active_group) {
    const json::Value* children = group_children(tree, *active_group);
    return {*active_group, children != nullptr ? children->size() : 0};
  }
  const char* kind = anchor.adjustment ? "adjustment" : "layer";
  const json::Value* row = find_row(tree, kind, anchor.id);
  std::uint64_t parent = 0;
  const json::Value* siblings = listing_member(tree, "roots");
  if (row != nullptr) {
    // A missing or zero parent_id leaves the search in the root list chosen above.
    if (const auto given = listing_id(*row, "parent_id"); given && *given > 0) {
      parent = *given;
      siblings = group_children(tree, parent);
      if (siblings == nullptr) return {parent, layer_count};
    }
  }
  if (siblings != nullptr && siblings->is_array())
    for (std::size_t i = 0; i < siblings->size(); ++i)
      if (names_item((*siblings)[i], kind, anchor.id)) return {parent, i + 1};
  return {parent, layer_count};
}

void show_filter_kind_buttons(const plugins::NodeTypeDescriptor& type, std::optional<json::Value>& choice) {
  for (std::uint32_t id = 0; id < engine::filter_kind_count; ++id) {
    const auto kind = static_cast<engine::FilterKind>(id);
    const auto amount = filter_default_amount(type, kind);
    // A kind without a default amount for this node type gets no button, so the amount is present
    // whenever a filter choice is made.
    if (!amount) continue;
    ImGui::PushID(static_cast<int>(id));
    if (ImGui::Button(i18n::tr(filter_kind_label(kind))))
      choice = json::Value{{"node_type", type.id},
                           {"parameters", json::Value{{"filter", std::string(engine::filter_kind_name(kind))},
                                                      {"amount", *amount}}}};
    ImGui::PopID();
  }
}

// An unbound request names a parent and an index and expects no particular revision. A bound one
// names its target layers instead and carries the revision they were captured at.
Action adjustment_create_request(const engine::Document& document, const AdjustmentBindingState* bound, bool mask,
                                 json::Value choice, std::optional<std::uint64_t> active_group,
                                 std::optional<std::uint64_t> active_adjustment) {
  json::Value args = std::move(choice);
  std::optional<std::uint64_t> expected;
  if (bound == nullptr) {
    // An active adjustment is preferred to the active layer as anchor. If the active layer index
    // is out of range, as in a document with no layers, the anchor stays at layer id 0.
    ItemRef anchor{false, 0};
    if (active_adjustment)
      anchor = {true, *active_adjustment};
    else if (document.layers.active < document.layers.records.size())
      anchor = {false, document.layers.records[document.layers.active].id};
    const auto [parent, index] = adjustment_destination(application::build_group_tree_json(document), active_group,
                                                        anchor, document.layers.records.size());
    args["parent_id"] = parent;
    args["index"] = index;
  } else {
    args["target_layer_ids"] = id_list(bound->target_ids);
    expected = bound->capture_revision;
  }
  if (mask) args["mask_source"] = "selection";
  return Action{"adjustment.create", std::move(args), expected};
}

ImGuiID new_adjustment_state_id(std::uint64_t document_identity) {
  return document_widget_id("new-adjustment", document_identity);
}

void show_adjustment_creation_menu(App& app, ImGuiID binding_id, std::vector<Action>& pending) {
  const application::PaintingSession& session = app.session();
  const engine::Document& document = session.document;
  const float unit = adjustment_panel_unit(app);
  const float margin = adjustment_margin(app);
  const float window = ImGui::GetMainViewport()->WorkSize.x;
  // Twelve units wide, less in a narrow window, but at least four. With a unit of 30 and a margin
  // of 10, a 1280 wide area gives 360, one of 300 gives 260, and one of 100 gives 120.
  const float least = std::max(4 * unit, std::min(12 * unit, window - 4 * margin));
  ImGui::Dummy(ImVec2(least, 0));
  // Notes wrap at the menu's width from its first frame, when the popup has
  // no width yet: measured at none, they would make it as tall as the
  // screen, and it would be placed for that height.
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + std::max(least, ImGui::GetContentRegionAvail().x));

  // The lookup does not create state, so a null result is what "not bound" means here and in the
  // rest of the menu.
  AdjustmentBindingState* bound = ui::find_widget_state<AdjustmentBindingState>(binding_id);
  const std::vector<std::uint64_t> selected = engine::collect_selected_layer_ids(document);
  bool binding = bound != nullptr;
  const std::string toggle = binding_toggle_label(bound, selected.size());
  if (ui::check_box(i18n::translate_string(toggle).c_str(), &binding)) {
    if (binding) {
      AdjustmentBindingState& fresh = ui::widget_state<AdjustmentBindingState>(binding_id);
      // Two copies are kept: target_ids is edited during the review, and captured_ids is what
      // Restore goes back to.
      fresh.target_ids = fresh.captured_ids = selected;
      fresh.capture_revision = session.revision;
      fresh.reviewing = false;
      bound = &fresh;
    } else {
      // bound points into the state being dropped, so it must be nulled before the code below
      // reads it.
      ui::forget_widget_state(binding_id);
      bound = nullptr;
    }
  }
  if (ImGui::IsItemHovered())
    ImGui::SetTooltip("%s", static_cast<const char*>(adjustments_text(
                                tr_key("Apply the same adjustment to each selected layer. The adjustment appears at "
                                       "the top level."))));
  if (bound != nullptr && bound->capture_revision == session.revision) {
    if (ImGui::Selectable(adjustments_text(tr_key("Review Layers")), bound->reviewing, ImGuiSelectableFlags_DontClosePopups))
      bound->reviewing = !bound->reviewing;
    if (bound->reviewing) {
      show_adjustment_target_list(app, bound->target_ids);
      if (bound->target_ids != bound->captured_ids) {
        // Unticking a layer and ticking it again moves its id to the end. That is no real change,
        // so the captured order is put back without offering a Restore button.
        if (same_ids_reordered(bound->target_ids, bound->captured_ids)) {
          bound->target_ids = bound->captured_ids;
        } else if (ImGui::Button(adjustments_text(tr_key("Restore Selected Layers")))) {
          bound->target_ids = bound->captured_ids;
        }
      }
    }
    if (bound->target_ids.empty())
      ImGui::TextWrapped("%s", static_cast<const char*>(adjustments_text(
                                   tr_key("Choose a layer or turn off binding to adjust the layers below."))));
  } else if (bound != nullptr) {
    ImGui::PushStyleColor(ImGuiCol_Text, ui::widget_style().warning_text);
    ImGui::TextWrapped("%s", static_cast<const char*>(adjustments_text(
                                 tr_key("Artwork changed. Check the selected layers before continuing."))));
    ImGui::PopStyleColor();
    if (ImGui::Button(adjustments_text(tr_key("Refresh Layer Targets")))) {
      // Takes the selection as it is now, so ticks edited under the old revision are dropped.
      bound->target_ids = bound->captured_ids = selected;
      bound->capture_revision = session.revision;
      bound->reviewing = false;
    }
  }

  const ImGuiID mask_id = document_widget_id("adjustment-selection-mask", document.identity);
  const bool has_selection = document.selection.current != nullptr;
  // Without a selection the mask is off for this frame, but the stored tick is left alone and
  // counts again once there is a selection.
  bool mask = has_selection && ui::find_widget_state<SelectionMaskToggle>(mask_id) != nullptr &&
              ui::find_widget_state<SelectionMaskToggle>(mask_id)->on;
  ImGui::BeginDisabled(!has_selection);
  if (ui::check_box(adjustments_text(tr_key("Create Mask from Selection")), &mask))
    ui::widget_state<SelectionMaskToggle>(mask_id).on = mask;
  ImGui::EndDisabled();
  ImGui::TextWrapped("%s", static_cast<const char*>(adjustments_text(
                               tr_key("The selection is copied once; later selection changes do not affect this mask."))));
  ImGui::Dummy(ImVec2(0, 3));
  ImGui::Separator();
  ImGui::Dummy(ImVec2(0, 3));

  const bool contact = session.contact.active() || !session.contact.idle();
  // Adjustment layers compose only in the linked layer stack: in free
  // compositing the menu says so instead of offering picks that must fail.
  const bool linked = document.compositing.graph.linked;
  if (!linked) {
    ImGui::PushStyleColor(ImGuiCol_Text, ui::widget_style().warning_text);
    ImGui::TextWrapped("%s", static_cast<const char*>(adjustments_text(free_compositing_notice)));
    ImGui::PopStyleColor();
  }
  // Evaluated after the binding controls, so unbinding or refreshing the targets takes effect in
  // the same frame. A binding needs the current revision and at least one target.
  const bool enabled =
      (bound == nullptr || (bound->capture_revision == session.revision && !bound->target_ids.empty())) && !contact &&
      linked;
  const engine::NativeBackend* backend = document.compositing.backend.get();
  std::optional<json::Value> choice;
  ImGui::BeginDisabled(!enabled);
  for (const auto& [id, type] : app.node_descriptors) {
    const std::string* kernel = image_kernel(type);
    if (kernel == nullptr) continue;
    const std::string title(i18n::translate_plugin_text(type.owner, i18n::current_language(), type.title));
    ImGui::PushID(id.c_str());
    if (*kernel == "levels" || *kernel == "curves" || *kernel == "hsl" || *kernel == "quantization") {
      // Nested disabling only adds up in ImGui: a supported family stays disabled while the outer
      // block is.
      ImGui::BeginDisabled(!family_supported(*kernel, backend));
      if (ImGui::Button(title.c_str())) {
        const auto* image = std::get_if<plugins::ImageBinding>(&type.binding);
        // Falls back to an empty object when the type has no image binding or its defaults are not
        // an object, so parameters is an object in either case.
        choice = json::Value{{"node_type", id},
                             {"parameters", image != nullptr && image->defaults.is_object() ? image->defaults
                                                                                            : json::Value::object()}};
      }
      ImGui::EndDisabled();
    } else if (*kernel == "filter") {
      // This type's filter kinds sit directly in the menu; other filter types get a submenu under
      // their own title.
      if (id == "compositing.filter") {
        show_filter_kind_buttons(type, choice);
      } else if (ImGui::BeginMenu(title.c_str())) {
        show_filter_kind_buttons(type, choice);
        ImGui::EndMenu();
      }
    }
    ImGui::PopID();
  }
  ImGui::EndDisabled();
  // Must stay ahead of the early return below, or the wrap position would remain pushed in frames
  // without a pick.
  ImGui::PopTextWrapPos();
  if (!choice || !enabled) return;

  const ActiveItemRead group = read_active_group_in_layers_panel(document.identity);
  const ActiveItemRead adjustment = read_active_adjustment_in_layers_panel(document.identity);
  pending.push_back(adjustment_create_request(document, bound, mask, std::move(*choice),
                                              group.is_set ? std::optional<std::uint64_t>(group.id) : std::nullopt,
                                              adjustment.is_set ? std::optional<std::uint64_t>(adjustment.id)
                                                                : std::nullopt));
  // Only now may the binding go, since the request above reads its targets and revision through
  // bound. The mask tick is kept for the next time the menu opens.
  ui::forget_widget_state(binding_id);
  ImGui::CloseCurrentPopup();
}

}  // namespace tavelu::desktop::adjustments
