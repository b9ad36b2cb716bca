#pragma once
// Argument schemas of the layer batch, which applies one layer action to up to
// sixteen layers.

#include <string_view>

#include "common/json/json.h"

namespace tavelu::plugins {

json::Value layer_batch_schema();
// The `args` one batch action accepts, chosen by exact comparison of the
// action id: the schemas of layer.translate, layer.move and layer.set without
// their own target (`index`, `layer_id`), and an empty form for the others.
json::Value batch_action_args_schema(std::string_view action);

}  // namespace tavelu::plugins
