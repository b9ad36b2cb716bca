/*
 * Stores which group or adjustment the panel inspects in one widget-memory record per document.
 * Both kinds share that record, so remembering one replaces the other, and each change reads the
 * whole record before writing it back.
 */
#include "desktop/panels/layers/panel_memory.h"

#include <imgui_internal.h>

namespace tavelu::desktop {

ImGuiID document_widget_id(std::string_view text, std::uint64_t document_identity, std::optional<std::uint64_t> item) {
  // Each hash seeds the next, so the order of text, document and item is part of the id.
  ImGuiID id = ImHashStr(text.data(), text.size(), 0);
  id = ImHashData(&document_identity, sizeof document_identity, id);
  if (item) id = ImHashData(&*item, sizeof *item, id);
  return id;
}

std::uint32_t current_viewport_id() {
  const ImGuiContext* context = ImGui::GetCurrentContext();
  // Hashes the pointer's own bytes, not the context behind it, so the id follows the context's
  // address.
  return ImHashData(&context, sizeof context, 0);
}

namespace {

ImGuiID item_id(std::uint64_t document_identity) { return document_widget_id("layer-groups", document_identity); }

void remember(std::uint64_t document_identity, ActiveItemKind kind, bool set, std::uint64_t id) {
  // Starting from the stored record carries `collapsed_groups` through the write. Clearing ignores
  // the kind: with adjustment 7 active, a group call with `set` false also leaves none and id 0.
  LayersPanelActiveItem item = read_layers_panel_item(document_identity);
  item.kind = set ? kind : ActiveItemKind::none;
  item.id = set ? id : 0;
  write_layers_panel_item(document_identity, item);
}

}  // namespace

LayersPanelActiveItem read_layers_panel_item(std::uint64_t document_identity) {
  if (const auto* kept = ui::find_widget_state<LayersPanelActiveItem>(item_id(document_identity))) return *kept;
  return {};
}

void write_layers_panel_item(std::uint64_t document_identity, const LayersPanelActiveItem& item) {
  ui::widget_state<LayersPanelActiveItem>(item_id(document_identity)) = item;
}

ActiveItemRead read_active_group_in_layers_panel(std::uint64_t document_identity) {
  const LayersPanelActiveItem item = read_layers_panel_item(document_identity);
  // With adjustment 7 stored, this reads as not set with id 0.
  return item.kind == ActiveItemKind::group ? ActiveItemRead{true, item.id} : ActiveItemRead{};
}

ActiveItemRead read_active_adjustment_in_layers_panel(std::uint64_t document_identity) {
  const LayersPanelActiveItem item = read_layers_panel_item(document_identity);
  return item.kind == ActiveItemKind::adjustment ? ActiveItemRead{true, item.id} : ActiveItemRead{};
}

void remember_active_group_in_layers_panel(std::uint64_t document_identity, bool set, std::uint64_t group_id) {
  remember(document_identity, ActiveItemKind::group, set, group_id);
}

void remember_active_adjustment_in_layers_panel(std::uint64_t document_identity, bool set, std::uint64_t adjustment_id) {
  remember(document_identity, ActiveItemKind::adjustment, set, adjustment_id);
}

}  // namespace tavelu::desktop
