/*
 * Shows which pixels or mask painting goes to, and lets the user create, adjust and act on the
 * mask of one owner: a layer, a group or an adjustment. The document is only read here; edits
 * leave as action requests appended to the caller's list. What must outlast a frame, the density
 * and feather draft, lives in widget state under the document and mask ids. A thumbnail click also
 * sets the panel's remembered item, which the section reads to choose the owner it shows.
 */
#include "desktop/panels/layers/mask_section.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>

#include "application/session/painting_session.h"
#include "desktop/app/app.h"
#include "desktop/frame/look.h"
#include "desktop/panels/layers/menu_drawing.h"
#include "desktop/panels/layers/layer_labels.h"
#include "desktop/panels/layers/layer_queries.h"
#include "desktop/panels/layers/panel_memory.h"
#include "desktop/panels/layers/requests.h"
#include "desktop/panels/layers/thumbnails.h"
#include "engine/document/document.h"
#include "engine/document/name_rules.h"
#include "engine/forms/raster_masks.h"
#include "engine/native_backend.h"
#include "i18n/tr.h"
#include "ui/theme/theme_style.h"
#include "ui/widgets/slider_row.h"
#include "ui/widgets/fitted_controls.h"
#include "ui/widgets/widget_memory.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;

// The argument shape of "mask.target" for a mask; the pixels target is written without an id.
json::Value mask_target(std::uint64_t mask_id) {
  return json::Value{{"target", {{"kind", "mask"}, {"id", mask_id}}}};
}

// Planes and mask metadata are separate lists joined by id, so a mask may have metadata and no
// plane; callers must expect null.
const engine::MaskPlane* find_plane(const engine::Document& document, std::uint64_t mask_id) {
  for (const engine::MaskPlane& plane : document.masks.planes)
    if (plane.id == mask_id) return &plane;
  return nullptr;
}

// Empty both when painting goes to pixels and when the targeted mask id is not in the list; the
// section then reads as painting pixels.
std::optional<engine::MaskOwner> painted_owner(const engine::Document& document) {
  const engine::PaintTarget& target = document.masks.state.target;
  if (target.kind != engine::PaintTarget::Kind::kMask) return std::nullopt;
  for (const engine::MaskMetadata& mask : document.masks.state.items)
    if (mask.id == target.mask_id) return mask.owner;
  return std::nullopt;
}

// A document with no compositing backend counts as not supporting effects.
bool mask_effects_supported(const engine::Document& document) {
  return document.compositing.backend && document.compositing.backend->has_mask_effects();
}

bool selection_present(const engine::Document& document) { return document.selection.current != nullptr; }

void append(std::vector<Action>& requests, std::string_view action, json::Value args) {
  requests.push_back(new_action_request(action, std::move(args)));
}

// "Create Mask" for an owner without one.
void show_create_mask(const engine::Document& document, engine::MaskOwner owner, std::vector<Action>& requests) {
  ImGui::TextWrapped("%s", tr("Add a mask to hide pixels without erasing them.").c_str());
  if (begin_menu_button_popup(tr("Create Mask"), "create-mask")) {
    // Writing an owner of the three kinds cannot fail.
    auto written = engine::write_value(owner);
    const json::Value owner_value = written.ok() ? *written : json::Value();
    const auto entry = [&](const char* label, const char* source, bool enabled) {
      if (ImGui::MenuItem(tr(label), nullptr, false, enabled))
        append(requests, "mask.create", json::Value{{"owner", owner_value}, {"source", source}, {"select", true}});
    };
    entry(tr_key("Reveal All"), "reveal_all", true);
    entry(tr_key("Hide All"), "hide_all", true);
    entry(tr_key("Mask from Selection"), "selection", selection_present(document));
    ImGui::EndPopup();
  }
}

// Shows the draft's values while there is one, else the mask's. The draft is copied out of widget
// state, advanced by step_mask_properties and then written back or forgotten, so the stored copy
// changes only at the end of the frame.
void show_density_and_feather(App& app, const engine::MaskMetadata& mask, std::vector<Action>& requests) {
  const application::PaintingSession& session = app.session();
  const engine::Document& document = session.document;
  const ImGuiID draft_id = document_widget_id("mask-property-draft", document.identity, mask.id);
  std::optional<MaskPropertyDraft> draft;
  if (const auto* kept = ui::find_widget_state<MaskPropertyDraft>(draft_id)) draft = *kept;
  // A committed draft is kept until the mask itself holds its values, so the sliders do not jump
  // back while the request is pending. This must come before the stale test: if the revision moved
  // on with the edit, the finished draft would otherwise be taken for a stale one.
  if (draft && draft->committed && draft->density == mask.density && draft->feather_radius_px == mask.feather_radius_px) {
    ui::forget_widget_state(draft_id);
    draft.reset();
  }
  const bool supported = mask_effects_supported(document);
  // A draft belongs to the revision it began at. Once the document has moved on, the sliders are
  // locked and nothing is sent until the user resets it.
  const bool stale = draft && draft->base_revision != session.revision;
  // The slider works on 0 to 1, the mask on 0 to 255: 128 is shown as about 0.502, and rounding in
  // step_mask_properties gives 128 again.
  float density = static_cast<float>(draft ? draft->density : mask.density) / 255.0f;
  float feather = static_cast<float>(draft ? draft->feather_radius_px : mask.feather_radius_px);
  bool changed = false;
  ImGui::PushID("mask-properties");
  ImGui::PushID(static_cast<int>(mask.id));
  // The group makes both rows one item, so the hover test after it covers the two sliders
  // together.
  ImGui::BeginGroup();
  ImGui::BeginDisabled(!supported || stale);
  // The |= draws both rows whatever the first returns; a short-circuiting || would drop the second
  // row in the frames where the first changed.
  changed |= ui::property_slider_row(tr_key("Mask Density"), density, ui::ValueRange{0, 1}, "%", true).changed();
  changed |= ui::property_slider_row(tr_key("Mask Feather"), feather, ui::ValueRange{0, 256}, " px", false).changed();
  ImGui::EndDisabled();
  ImGui::EndGroup();
  if (!supported && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip("%s", tr("The compositor plugin does not support mask effects.").c_str());
  ImGui::PopID();
  ImGui::PopID();
  if (stale) {
    ImGui::TextWrapped("%s", tr("The document changed. Reset this mask adjustment before editing.").c_str());
    if (ImGui::Button(tr("Reset Mask Adjustment"))) ui::forget_widget_state(draft_id);
    return;
  }
  MaskEditFrame frame;
  frame.changed = changed;
  frame.density_fraction = density;
  frame.feather = feather;
  // Any mouse button held down keeps the edit open, wherever the pointer is.
  frame.pointer_down = ImGui::IsAnyMouseDown();
  frame.revision = session.revision;
  // A returned draft replaces the stored one; no draft means the edit is over, and a stored one is
  // forgotten.
  MaskEditStep step = step_mask_properties(draft, mask, frame, mask.id);
  if (step.draft) {
    ui::widget_state<MaskPropertyDraft>(draft_id) = *step.draft;
  } else if (draft) {
    ui::forget_widget_state(draft_id);
  }
  if (step.request) requests.push_back(std::move(*step.request));
}

void show_mask_actions(const engine::Document& document, const engine::MaskMetadata& mask, std::vector<Action>& requests) {
  if (!begin_menu_button_popup(tr("Mask Actions"), "mask-actions")) return;
  const bool effects = mask_effects_supported(document);
  const json::Value id{{"mask_id", mask.id}};
  const auto entry = [&](const char* label, std::string_view action, json::Value args, bool enabled) {
    if (ImGui::MenuItem(tr(label), nullptr, false, enabled)) append(requests, action, std::move(args));
  };
  entry(tr_key("Invert Mask"), "mask.invert", id, effects);
  entry(tr_key("Reveal All"), "mask.fill", {{"mask_id", mask.id}, {"value", 255}}, true);
  entry(tr_key("Hide All"), "mask.fill", {{"mask_id", mask.id}, {"value", 0}}, true);
  entry(tr_key("Replace Mask from Selection"), "mask.from_selection", id, selection_present(document));
  entry(tr_key("Raw Mask to Selection"), "mask.to_selection", {{"mask_id", mask.id}, {"effective", false}}, true);
  // Without effect support this stays enabled only while density and feather are neutral, 255 and
  // 0; a density of 254 already disables it.
  entry(tr_key("Effective Mask to Selection"), "mask.to_selection", {{"mask_id", mask.id}, {"effective", true}},
        effects || (mask.density == 255 && mask.feather_radius_px == 0));
  // Offered for layer masks only; a group or an adjustment shows the entry disabled.
  entry(tr_key("Apply Mask to Pixels"), "mask.apply", id, mask.owner.kind == engine::MaskOwnerKind::kLayer);
  entry(tr_key("Delete Mask"), "mask.delete", id, true);
  ImGui::EndPopup();
}

void show_mask_controls(App& app, engine::MaskOwner owner, const engine::MaskMetadata* mask,
                        std::vector<Action>& requests) {
  const engine::Document& document = app.session().document;
  const std::string owner_text = item_display_name(app, owner);
  ui::fitted_text(std::string(tr("Mask Owner").c_str()) + " · " + owner_text);
  if (mask == nullptr) {
    show_create_mask(document, owner, requests);
    return;
  }
  // Starts with the id alone, and a check box adds its key only when toggled. A size above 1
  // therefore means something changed, and the request carries just the changed settings.
  json::Value args{{"mask_id", mask->id}};
  // A local copy for the check box to write to; the mask keeps its value until the request is
  // carried out.
  bool enabled = mask->enabled;
  if (ui::fitted_check_box(tr("Enable Mask"), &enabled)) args["enabled"] = enabled;
  if (owner.kind != engine::MaskOwnerKind::kAdjustment) {
    ImGui::SameLine();
    // The room left can only be measured after SameLine has moved the cursor; when the box does
    // not fit, NewLine takes it to the next line.
    if (ImGui::GetContentRegionAvail().x < ui::check_box_width(tr("Link Mask"))) ImGui::NewLine();
    bool linked = mask->linked;
    if (ui::fitted_check_box(tr("Link Mask"), &linked)) args["linked"] = linked;
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tr("Move the mask with its owner when supported.").c_str());
  }
  if (args.size() > 1) append(requests, "mask.set", std::move(args));
  show_density_and_feather(app, *mask, requests);
  show_mask_actions(document, *mask, requests);
}

// The paint target row's buttons: "Pixels", and "Mask" when there is one.
float paint_target_row_width(const engine::MaskMetadata* mask) {
  // Must match the sizes used in show_paint_target_row, including the 16 added to each text. Texts
  // of 40 and 30 with a spacing of 8 give 40 + 16 + 8 + 30 + 16 = 110.
  float width = ImGui::CalcTextSize(tr("Pixels")).x + 16;
  if (mask != nullptr) width += ImGui::GetStyle().ItemSpacing.x + ImGui::CalcTextSize(tr("Mask")).x + 16;
  return width;
}

void show_paint_target_row(const engine::Document& document, const engine::MaskMetadata* mask,
                           std::vector<Action>& requests) {
  const engine::PaintTarget& target = document.masks.state.target;
  const bool pixels = target.kind == engine::PaintTarget::Kind::kLayerPixels;
  if (ImGui::Selectable(tr("Pixels"), pixels, 0, ImVec2(ImGui::CalcTextSize(tr("Pixels")).x + 16, 0)))
    append(requests, "mask.target", json::Value{{"target", {{"kind", "layer_pixels"}}}});
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tr("Paint Layer Pixels").c_str());
  if (mask != nullptr) {
    ImGui::SameLine();
    // While the mask of another owner is being painted, neither button is lit.
    const bool selected = !pixels && target.mask_id == mask->id;
    if (ImGui::Selectable(tr("Mask"), selected, 0, ImVec2(ImGui::CalcTextSize(tr("Mask")).x + 16, 0)))
      append(requests, "mask.target", mask_target(mask->id));
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tr("Paint Mask").c_str());
  }
}

}  // namespace

// Works from its arguments alone, with no widget state or drawing. A draft is open while values
// change, committed once its request is sent, and gone when there is nothing left to send. The
// caller must store the returned draft, or the next frame loses the edit.
MaskEditStep step_mask_properties(std::optional<MaskPropertyDraft> draft, const engine::MaskMetadata& mask,
                                  const MaskEditFrame& frame, std::uint64_t mask_id) {
  if (!frame.changed && !draft) return {};
  if (frame.changed) {
    // The base revision is taken when the edit begins and kept through later changes, so the
    // request is tied to the document the user started from.
    if (!draft) draft = MaskPropertyDraft{frame.revision, mask.feather_radius_px, mask.density, false, false};
    // Rounded and clamped before the cast, since converting a float outside the target type's
    // range is undefined. A fraction of 0.5 gives 127.5 and so 128.
    draft->density = static_cast<std::uint8_t>(std::clamp(std::round(frame.density_fraction * 255.0f), 0.0f, 255.0f));
    draft->feather_radius_px = static_cast<std::uint16_t>(std::clamp(std::round(frame.feather), 0.0f, 65535.0f));
    // A change made while a request is pending reopens the draft, so the new values are sent too.
    draft->committed = false;
  }
  // Nothing is sent while a button is down, so a whole drag ends in one request. A change made
  // with no button down, as from the keyboard, goes on to the request in the same frame.
  if (frame.pointer_down) {
    if (!draft->committed) draft->pointer_down = true;
    return {draft, std::nullopt};
  }
  if (draft->committed) return {draft, std::nullopt};
  // Coming back to the mask's own values drops the edit: a density dragged from 200 to 120 and
  // back to 200 sends nothing.
  if (draft->density == mask.density && draft->feather_radius_px == mask.feather_radius_px) return {};
  Action request = new_action_request(
      "mask.set", json::Value{{"mask_id", mask_id}, {"density", draft->density}, {"feather_radius_px", draft->feather_radius_px}});
  request.expected_revision = draft->base_revision;
  // Returned marked as committed, so that the next frame waits instead of sending the same request
  // again.
  draft->committed = true;
  draft->pointer_down = false;
  return {draft, std::move(request)};
}

// The result points into the document's own list and must not be kept beyond a change to it.
const engine::MaskMetadata* find_owner_mask(const engine::Document& document, engine::MaskOwner owner) {
  for (const engine::MaskMetadata& mask : document.masks.state.items)
    if (mask.owner == owner) return &mask;
  return nullptr;
}

std::string item_display_name(App& app, engine::MaskOwner owner) {
  application::PaintingSession& session = app.session();
  const engine::Document& document = session.document;
  switch (owner.kind) {
    case engine::MaskOwnerKind::kLayer:
      for (std::size_t i = 0; i < document.layers.records.size(); ++i)
        if (document.layers.records[i].id == owner.id) {
          const std::string& name = document.layers.records[i].name;
          return layer_row_label(name, i);
        }
      return {};
    case engine::MaskOwnerKind::kGroup: {
      // Group names come from a query, which can fail; the name is then empty, as for an unknown
      // id.
      auto query = group_query(session, LayerFilter{});
      if (!query.ok()) return {};
      for (const QueryGroup& group : (*query)->groups)
        if (group.id == owner.id) return group.name;
      return {};
    }
    case engine::MaskOwnerKind::kAdjustment:
      if (document.layers.groups)
        for (const engine::Adjustment& adjustment : document.layers.groups->adjustments)
          if (adjustment.id == owner.id) return adjustment.body.name;
      return {};
  }
  return {};
}

MaskThumbnailResponse show_mask_thumbnail(App& app, engine::MaskOwner owner, ImVec2 min, ImVec2 max,
                                          std::vector<Action>& requests) {
  const engine::Document& document = app.session().document;
  const engine::MaskMetadata* mask = find_owner_mask(document, owner);
  const engine::MaskPlane* plane = mask != nullptr ? find_plane(document, mask->id) : nullptr;
  // Metadata without a plane also counts as no thumbnail: nothing is drawn and all three flags
  // stay false.
  if (plane == nullptr) return {};
  const configuration::Appearance& look = app.settings.ui;
  const ui::ThemePalette palette = theme_palette(look);
  const engine::PaintTarget& target = document.masks.state.target;
  const bool targeted = target.kind == engine::PaintTarget::Kind::kMask && target.mask_id == mask->id;
  // The painted mask gets the accent colour and a line of 2 instead of 1. The outline is moved out
  // by half its width, so the thicker line does not grow inwards over the cells.
  const float w = targeted ? 2.0f : 1.0f;
  ImDrawList& draw = *ImGui::GetWindowDrawList();
  const ImU32 accent = ui::packed(palette.accent);
  draw.AddRect(ImVec2(min.x - w / 2, min.y - w / 2), ImVec2(max.x + w / 2, max.y + w / 2),
               targeted ? accent : ui::packed(palette.border), std::clamp(std::round(look.corner_radius / 2), 0.0f, 255.0f),
               0, w);
  // Only the cells are skipped when out of view; the button below is still submitted.
  if (ImGui::IsRectVisible(min, max)) {
    const MaskThumbnailCells& cells = kept_mask_thumbnail(document, *plane, app.session().revision);
    const float cw = (max.x - min.x) / thumbnail_side;
    const float ch = (max.y - min.y) / thumbnail_side;
    for (std::uint64_t r = 0; r < thumbnail_side; ++r)
      for (std::uint64_t c = 0; c < thumbnail_side; ++c) {
        const std::uint8_t v = cells[r * thumbnail_side + c];
        const ImVec2 at(min.x + cw * static_cast<float>(c), min.y + ch * static_cast<float>(r));
        draw.AddRectFilled(at, ImVec2(at.x + cw, at.y + ch), IM_COL32(v, v, v, 255));
      }
  }
  if (!mask->enabled) draw.AddLine(ImVec2(min.x, max.y), ImVec2(max.x, min.y), accent, 2.0f);
  // Draw list calls do not move the layout cursor, so it is set here to put the button exactly
  // over the picture.
  ImGui::SetCursorScreenPos(min);
  ImGui::PushID("mask-thumbnail");
  ImGui::PushID(static_cast<int>(mask->id));
  const bool clicked = ImGui::InvisibleButton("thumbnail", ImVec2(max.x - min.x, max.y - min.y));
  const bool hovered = ImGui::IsItemHovered();
  ImGui::PopID();
  ImGui::PopID();
  if (hovered) ImGui::SetTooltip("%s", tr("Paint Mask · raw grayscale preview").c_str());
  if (clicked) {
    // The panel's remembered item must follow the click, because show_mask_section prefers it to
    // the painted mask. Without this, a group chosen earlier could stay the shown owner while a
    // layer's mask is painted.
    const std::uint64_t identity = document.identity;
    switch (owner.kind) {
      case engine::MaskOwnerKind::kLayer:
        remember_active_group_in_layers_panel(identity, false, 0);
        break;
      case engine::MaskOwnerKind::kGroup:
        remember_active_group_in_layers_panel(identity, true, owner.id);
        break;
      case engine::MaskOwnerKind::kAdjustment:
        remember_active_adjustment_in_layers_panel(identity, true, owner.id);
        break;
    }
    append(requests, "mask.target", mask_target(mask->id));
  }
  return {true, clicked, hovered};
}

void show_mask_section(App& app, std::vector<Action>& requests) {
  application::PaintingSession& session = app.session();
  // With no registry, or one that does not know "mask.query", the whole section is left out.
  if (session.registry == nullptr || session.registry->find_action("mask.query") == nullptr) return;
  const engine::Document& document = session.document;
  // Also covers a document without layers, where 0 >= 0 holds, and guards the indexing of the
  // active record below.
  if (document.layers.active >= document.layers.records.size()) return;
  const configuration::Appearance& look = app.settings.ui;
  const std::optional<engine::MaskOwner> painted = painted_owner(document);
  const LayersPanelActiveItem item = read_layers_panel_item(document.identity);
  std::optional<engine::MaskOwner> panel_item;
  if (item.kind == ActiveItemKind::adjustment) panel_item = engine::MaskOwner{engine::MaskOwnerKind::kAdjustment, item.id};
  else if (item.kind == ActiveItemKind::group) panel_item = engine::MaskOwner{engine::MaskOwnerKind::kGroup, item.id};
  const engine::MaskOwner active_layer{engine::MaskOwnerKind::kLayer, document.layers.records[document.layers.active].id};
  // The group or adjustment chosen in the panel comes first, then the owner of the painted mask,
  // then the active layer.
  const engine::MaskOwner shown = panel_item ? *panel_item : painted ? *painted : active_layer;
  const engine::MaskMetadata* mask = find_owner_mask(document, shown);

  // Rounded to steps of 1/32: a spacing of 5.3 becomes 170 / 32 = 5.3125.
  const float space = std::round(look.item_spacing * 32) / 32;
  ImGui::Dummy(ImVec2(0, space));
  // Names what painting goes to, which can differ from the shown owner when a group or an
  // adjustment is chosen in the panel.
  const std::string label = painted
                                ? std::string(tr("Painting Mask").c_str()) + " · " + item_display_name(app, *painted)
                                : std::string(tr("Painting Pixels").c_str()) + " · " + item_display_name(app, active_layer);
  // The paint target row goes beside the label where the column has room
  // for both, so the section takes a line less.
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  const float label_width = ImGui::CalcTextSize(label.c_str()).x;
  const bool beside = label_width + spacing + paint_target_row_width(mask) <= ImGui::GetContentRegionAvail().x;
  ui::fitted_text(label);
  if (beside) ImGui::SameLine();
  show_paint_target_row(document, mask, requests);
  // Document, kind and id together key the header, so layer 3 and group 3 keep separate open
  // states.
  ImGui::PushID(static_cast<int>(document.identity));
  ImGui::PushID(static_cast<int>(shown.kind));
  ImGui::PushID(static_cast<int>(shown.id));
  // Applies only the first time a header is seen: it starts open if its mask is being painted, and
  // afterwards the user's own choice stands.
  ImGui::SetNextItemOpen(painted && *painted == shown, ImGuiCond_Once);
  if (ImGui::CollapsingHeader(tr("Raster Mask"))) show_mask_controls(app, shown, mask, requests);
  ImGui::PopID();
  ImGui::PopID();
  ImGui::PopID();
  ImGui::Dummy(ImVec2(0, space));
}

}  // namespace tavelu::desktop
