#pragma once
// The nine adjustment-layer operations: the catalog of adjustment node
// types, query and read, create, set, move, delete, inspect (the desktop's
// properties) and the preview of a draft.

#include <cstdint>
#include <span>
#include <vector>

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"
#include "engine/groups/group_tree.h"
#include "engine/masks/mask_state.h"

namespace tavelu::application {

struct PaintingSession;

Result<json::Value> handle_adjustment_action(PaintingSession& session, Operation operation, const json::Value& args);

// The two gates of the editing operations: an idle session ("stroke_active")
// and every stored adjustment still valid.
Status check_adjustment_editing(PaintingSession& session);

// {"id", "name", "visible", "opacity", "node_type", "parameters",
// "parent_id", "index", "mask_ids", "provider_available"} and the scope keys.
json::Value adjustment_item_json(const PaintingSession& session, const engine::Adjustment& adjustment);

// The masks an adjustment owns, in mask order.
std::vector<std::uint64_t> adjustment_mask_ids(std::span<const engine::MaskMetadata> masks,
                                               std::uint64_t adjustment_id);

struct AdjustmentDestination {
  std::uint64_t parent_id = 0;
  std::uint64_t index = 0;
};
// "parent_id" and "index", else just above the active raster layer in its
// group; "Adjustment parent group does not exist".
Result<AdjustmentDestination> resolve_adjustment_destination(const PaintingSession& session, const json::Value& args);

}  // namespace tavelu::application
