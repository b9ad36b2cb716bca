#pragma once
// The operations of the layer handler, one group per file: placement and
// properties, merges, selection.

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

Result<json::Value> add_layer(PaintingSession& session, const json::Value& args);
Result<json::Value> set_layer_properties_action(PaintingSession& session, const json::Value& args);
// merge_down, merge_visible, flatten_image and stamp_visible.
Result<json::Value> merge_layer_stack_action(PaintingSession& session, Operation operation, const json::Value& args);
Result<json::Value> select_layer(PaintingSession& session, const json::Value& args);
Result<json::Value> set_layer_selection(PaintingSession& session, const json::Value& args);

}  // namespace tavelu::application
