#pragma once
// Arguments of the histogram query: the visible composite, one raw raster, or
// one image port of a published graph node. Which members each source needs
// is told by the descriptions and enforced by the handler.

#include "common/json/json.h"

namespace tavelu::plugins {

json::Value histogram_query_schema();

}  // namespace tavelu::plugins
