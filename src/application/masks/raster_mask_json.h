#pragma once
// The raster masks as every answer describes them: the mask state with the
// canvas size, what the bound compositor can do with masks and the model's
// limits; and the answer of a mask action around it.

#include <cstdint>
#include <optional>

#include "common/json/json.h"
#include "engine/document/document.h"

namespace tavelu::application {

// {version, items, target, width, height, next_id, capabilities, limits}.
json::Value build_raster_mask_json(const engine::Document& document);

// {raster_masks, mask_id}; mask_id only when given.
json::Value build_mask_action_result(const engine::Document& document, std::optional<std::uint64_t> mask_id);

}  // namespace tavelu::application
