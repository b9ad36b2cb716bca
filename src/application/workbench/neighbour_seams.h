#pragma once
// FIXME: stand in for what the transform and group actions will provide,
// until they land: the check of transform parameters a desktop request
// carries, and the raster layers inside a group.

#include <cstdint>
#include <string>
#include <vector>

#include "common/json/json.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

// Transform parameters as the Free Transform controls take them: an object
// whose "quad", when present, reads as four corners. The bounds are the
// transform reader's.
Status check_transform_parameters(const json::Value& value);

// "Group does not exist" without a group tree; the tree walk's own message
// for a group it does not hold.
Result<std::vector<std::uint64_t>, std::string> collect_group_layer_ids(const PaintingSession& session,
                                                                        std::uint64_t group_id);

}  // namespace tavelu::application
