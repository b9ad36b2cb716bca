#pragma once
// The requested output size of PNG export and canvas snapshots: a target
// width and height in pixels or physical units, or a percentage scale, with
// aspect lock, resampling method and output density.

#include "common/json/json.h"

namespace tavelu::plugins {

// With `for_export` the schema also has the required destination `path`.
json::Value output_size_schema(bool for_export);

}  // namespace tavelu::plugins
