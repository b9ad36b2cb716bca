#pragma once
// The inspector of the adjustment controller the Layers panel has active:
// every control edits a draft kept between frames, and Apply sends one
// "adjustment.set" against the revision the draft was made from. A bound
// controller's draft previews on the canvas.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/action.h"
#include "common/json/json.h"
#include "engine/groups/group_tree.h"

namespace tavelu::engine {
struct Document;
}

namespace tavelu::application {
class SessionRegistry;
}

namespace tavelu::desktop {

struct App;

// The arguments of "adjustment.set" for a draft.
json::Value adjustment_set_arguments(const engine::AdjustmentBody& draft, std::uint64_t controller_id);

struct AdjustmentDraft;

// What a draft's state says above the action row.
enum class DraftNotice : std::uint8_t { none, artwork_changed, document_changed };

// None while fresh; a stale bound draft whose controller is unchanged, at
// the root, with all its layers present only needs a refresh; any other
// stale draft must be reloaded.
DraftNotice adjustment_draft_notice(const AdjustmentDraft& draft, const engine::Document& document,
                                    std::uint64_t revision);

// The first fault of a draft: an unregistered node type, parameters its
// schema refuses (under "args"), or a field check; none when it may apply.
std::optional<std::string> adjustment_draft_fault(const application::SessionRegistry* registry,
                                                  const engine::AdjustmentBody& draft);

// False when the controller is gone (the active item is cleared) or the
// user asked for the painting layer: the caller draws the layer inspector.
bool show_adjustment_inspector(App& app, std::vector<Action>& requests, std::uint64_t controller_id);

}  // namespace tavelu::desktop
