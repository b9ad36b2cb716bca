#pragma once
// The "New Adjustment" menu: where the new controller acts (bound to an
// explicit list of layers, or adjusting the artwork below it next to the
// Layers panel's active item), an optional mask from the selection, and the
// provider pick that queues one adjustment.create.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <imgui.h>

#include "common/action.h"
#include "common/text_key.h"
#include "plugins/nodes/node_type_descriptor.h"

namespace tavelu::engine {
struct Document;
}

namespace tavelu::desktop {
struct App;
}

namespace tavelu::desktop::adjustments {

// Shown instead of usable picks while the document composes freely.
inline constexpr const char* free_compositing_notice =
    tr_key("Adjustment layers need the Linked Layer Stack. In the Node Editor, choose Rebuild from Layers, then Apply "
           "to Canvas.");

struct AdjustmentBindingState {
  std::vector<std::uint64_t> target_ids;
  std::vector<std::uint64_t> captured_ids;
  std::uint64_t capture_revision = 0;
  bool reviewing = false;
};

// "Bind Layers ({count})" once the targets differ from the captured
// selection, else "Bind Selected Layers ({count})"; English, filled.
std::string binding_toggle_label(const AdjustmentBindingState* bound, std::size_t selected_count);

// Where an unbound controller goes: on top inside the active group, else
// right above the active controller or layer among its siblings.
struct ItemRef {
  bool adjustment = false;  // else a layer
  std::uint64_t id = 0;
};
std::pair<std::uint64_t, std::uint64_t> adjustment_destination(const json::Value& tree,
                                                               std::optional<std::uint64_t> active_group,
                                                               ItemRef anchor, std::uint64_t layer_count);

// One button per filter kind the type accepts; a click sets `choice`.
void show_filter_kind_buttons(const plugins::NodeTypeDescriptor& type, std::optional<json::Value>& choice);

// The request of a pick: bound to the targets at the captured revision, or
// placed by the destination rule; "mask_source" when the toggle is on.
Action adjustment_create_request(const engine::Document& document, const AdjustmentBindingState* bound, bool mask,
                                 json::Value choice, std::optional<std::uint64_t> active_group,
                                 std::optional<std::uint64_t> active_adjustment);

ImGuiID new_adjustment_state_id(std::uint64_t document_identity);
void show_adjustment_creation_menu(App& app, ImGuiID binding_id, std::vector<Action>& pending);

}  // namespace tavelu::desktop::adjustments
