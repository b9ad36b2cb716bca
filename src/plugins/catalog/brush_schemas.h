#pragma once
// Arguments of the brush tip turn and two parts of the brush parameters: the
// variation group and the pressure curve points.

#include "common/json/json.h"

namespace tavelu::plugins {

json::Value brush_angle_adjust_schema();
json::Value brush_variation_schema();
// Admits up to three points in any order; the curve reader wants three
// nondecreasing points or none.
json::Value pressure_curve_schema();

}  // namespace tavelu::plugins
