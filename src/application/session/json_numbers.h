#pragma once
// A 32-bit float field in a value tree: widened exactly, null when not
// finite, as every record writer gives it.

#include <cmath>

#include "common/json/json.h"

namespace tavelu::application {

inline json::Value f32_value(float value) {
  return std::isfinite(value) ? json::Value(static_cast<double>(value)) : json::Value(nullptr);
}

}  // namespace tavelu::application
