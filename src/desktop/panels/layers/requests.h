#pragma once
// The requests the Layers panel queues instead of editing the document, and
// the functions that recognise and rewrite them.

#include <cstdint>
#include <span>
#include <string_view>

#include "common/action.h"
#include "common/json/json.h"
#include "desktop/panels/layers/layer_filter.h"

namespace tavelu::desktop {

// No expected revision.
Action new_action_request(std::string_view action, json::Value args);

// "layer.batch" of `action` over `layer_ids` (order and repeats kept); an
// object's "layer_id" and "index" are dropped, any other value passes as is.
Action build_layer_batch_request(std::string_view action, std::span<const std::uint64_t> layer_ids, json::Value args);

// "layer.rename", or "group.set" whose object names a "name" and nothing
// besides "group_id".
bool is_rename_request(const Action& request);

// The arguments of "layer.query" and "group.query" for a filter; {} for none.
json::Value build_layer_filter_query(const LayerFilter& filter);

// With several targets, a per-layer request (or the last step of a pipeline
// of one) becomes one "layer.batch" over the targets; others pass unchanged.
Action rewrite_for_targets(Action request, std::span<const std::uint64_t> targets);

// The JSON name of a colour label byte ("none" for 0 and for 8 or more).
std::string_view color_label_json_name(std::uint8_t label);

}  // namespace tavelu::desktop
