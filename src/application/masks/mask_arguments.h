#pragma once
// What the raster mask operations read of their arguments: the planning
// check of a new mask's owner and of a paint target, the mask id, and the
// error codes of the family.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"
#include "engine/masks/mask_state.h"

namespace tavelu::application {

// Planning's check: `owner` of a mask_create reads as a mask owner, and
// `target` of a mask_target as a paint target that, for the layer pixels,
// names no mask id. Other operations pass.
Status read_mask_target_argument(Operation operation, const json::Value& args);

Result<engine::MaskOwner> read_mask_owner_argument(const json::Value& args);
Result<engine::PaintTarget> read_paint_target_argument(const json::Value& args);

// `mask_id` when it is an integral number in 0..4294967295; else none, as
// if absent.
std::optional<std::uint64_t> read_mask_id(const json::Value& args);

// "raster_mask" with the message of a mask, history group or selection service.
ActionError raster_mask_error(std::string message);
ActionError missing_raster_mask_error();
ActionError wrong_mask_handler_error();

bool is_raster_mask_operation(Operation operation);

}  // namespace tavelu::application
