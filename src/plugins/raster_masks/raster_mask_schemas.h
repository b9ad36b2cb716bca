#pragma once
// Argument schemas of the eleven raster mask operations; each carries a
// description of the contract it runs under.

#include "common/json/json.h"
#include "common/operation.h"

namespace tavelu::plugins {

// An operation without a form of its own gets the delete form.
json::Value raster_masks_schema(Operation operation);

}  // namespace tavelu::plugins
