#pragma once
// Arguments of the operations that size a canvas: a new document, resampling
// the image, and the read-only plan of a frame change. Sizes are bounded only
// to 0..1e9 in their unit; the conversion to 1..4096 pixels is the operations'.

#include "common/json/json.h"

namespace tavelu::plugins {

json::Value new_document_schema();
json::Value image_size_schema();
json::Value canvas_geometry_plan_schema();

}  // namespace tavelu::plugins
