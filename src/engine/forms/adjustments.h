#pragma once
// JSON forms of the adjustment parameters: Levels (with its channel ranges),
// Curves (with each curve and its points), Hsl and Quantization. They stand
// in compositing graph nodes and adjustment layers alike.

#include <cstdint>

#include "common/json/json.h"
#include "common/result.h"
#include "engine/forms/forms.h"
#include "engine/graph/curves.h"
#include "engine/graph/hsl.h"
#include "engine/graph/levels.h"
#include "engine/graph/quantization.h"

namespace tavelu::engine {

TAVELU_FORM_OPERATIONS(Levels);
TAVELU_FORM_OPERATIONS(Curves);
TAVELU_FORM_OPERATIONS(Hsl);
TAVELU_FORM_OPERATIONS(Quantization);

// A byte of a levels range or curve point: any finite whole number 0..255,
// else "Levels endpoints require integral bytes from 0 to 255".
Result<std::uint8_t, json::Error> read_levels_endpoint(const json::Value& value);

}  // namespace tavelu::engine
