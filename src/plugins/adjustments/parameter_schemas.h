#pragma once
// Schema fragments of the colour adjustment parameters (hue/saturation/
// lightness, brightness/contrast, grayscale, threshold and posterize levels,
// levels, curves, quantization) that the preview, dialog, adjustment and graph
// schemas embed. Each call builds a new value; callers may change it.

#include "common/json/json.h"

namespace tavelu::plugins {

json::Value hsl_parameters_schema();
json::Value tonal_parameters_schema();
json::Value grayscale_parameters_schema();
// `level` 0..255 (threshold) or, with `posterize`, `levels` 2..256; with
// `require` the one property is required, otherwise there is no "required".
json::Value quantization_preview_parameters_schema(bool posterize, bool require);
json::Value quantization_schema();
// One levels range: the master range of a Levels value, or one channel.
json::Value levels_range_schema();
json::Value levels_channels_schema();
// A levels range with the per-channel schema as its property `channels`.
json::Value levels_with_channels_schema();
json::Value curve_schema();
json::Value curves_schema();
// ["invert", "grayscale", "brightness", "contrast", "saturation"].
json::Value filter_kind_names_json();

// Makes every property of an object schema optional, and of each object schema
// reached through "properties"; item schemas keep their "required". Anything
// but a schema whose "type" is exactly "object" is left as it is.
void strip_required_from_schema(json::Value& schema);

}  // namespace tavelu::plugins
