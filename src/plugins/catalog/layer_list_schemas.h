#pragma once
// Arguments of the operations on an explicit list of raster layers: aligning
// and distributing, merging a selection, and the layer list of the movement
// and transform operations. The lists need not be distinct; the handlers check.

#include "common/json/json.h"
#include "common/operation.h"

namespace tavelu::plugins {

json::Value arrange_layers_schema();
// `merge_layers` takes no arguments at all; the selected merges take 2..16 ids.
json::Value merge_layers_schema(Operation operation);
json::Value movement_layer_ids_schema();

}  // namespace tavelu::plugins
