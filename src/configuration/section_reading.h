#pragma once
// What the section readers and writers of settings.json share: a tree
// reader's fault as the one message text the settings operations report, and
// 32-bit floats in value trees.

#include <cmath>
#include <string>

#include "common/json/json.h"
#include "common/result.h"

namespace tavelu::configuration {

// The fault's description (tree faults carry no position).
inline Failure<std::string> read_failure(const json::Error& error) { return fail(error.message()); }

// A 32-bit float widened exactly for a value tree; not finite is null.
inline json::Value f32_tree_value(float value) {
  return std::isfinite(value) ? json::Value(static_cast<double>(value)) : json::Value(nullptr);
}

// A 64-bit value rounded to the nearest 32-bit float, beyond the range to
// infinity (the plain conversion is undefined there).
inline float narrow_to_f32(double value) {
  constexpr double kOverflow = 340282356779733661637539395458142568448.0;  // 2^128 - 2^103
  if (value >= kOverflow) return HUGE_VALF;
  if (value <= -kOverflow) return -HUGE_VALF;
  return static_cast<float>(value);
}

}  // namespace tavelu::configuration
