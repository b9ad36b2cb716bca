#pragma once
// Where the Layers panel keeps its per-document state in the toolkit's
// per-widget memory: ids made from a fixed text, the document identity and
// (where one item owns the record) the item id, so another document starts
// clean. Nothing of it is saved.

#include <cstdint>
#include <optional>
#include <set>
#include <string_view>

#include <imgui.h>

#include "ui/widgets/widget_memory.h"

namespace tavelu::desktop {

ImGuiID document_widget_id(std::string_view text, std::uint64_t document_identity,
                           std::optional<std::uint64_t> item = std::nullopt);

// The native window the frame draws: each has a toolkit context of its own.
std::uint32_t current_viewport_id();

enum class ActiveItemKind : std::uint8_t { none, group, adjustment };

// "layer-groups": the group or controller the panel inspects instead of
// the active layer, and the group rows shown collapsed.
struct LayersPanelActiveItem {
  ActiveItemKind kind = ActiveItemKind::none;
  std::uint64_t id = 0;
  std::set<std::uint64_t> collapsed_groups;
  bool operator==(const LayersPanelActiveItem&) const = default;
};

// A missing record reads as none with no collapsed group.
LayersPanelActiveItem read_layers_panel_item(std::uint64_t document_identity);
void write_layers_panel_item(std::uint64_t document_identity, const LayersPanelActiveItem& item);

struct ActiveItemRead {
  bool is_set = false;
  std::uint64_t id = 0;
};
ActiveItemRead read_active_group_in_layers_panel(std::uint64_t document_identity);
ActiveItemRead read_active_adjustment_in_layers_panel(std::uint64_t document_identity);
// Kind group (or adjustment) with `id` when `set`, none otherwise; the
// collapsed set is kept.
void remember_active_group_in_layers_panel(std::uint64_t document_identity, bool set, std::uint64_t group_id);
void remember_active_adjustment_in_layers_panel(std::uint64_t document_identity, bool set, std::uint64_t adjustment_id);

}  // namespace tavelu::desktop
