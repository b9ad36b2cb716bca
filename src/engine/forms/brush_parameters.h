#pragma once
// JSON forms of the brush: Parameters (with the colours), PresetParameters
// (without them, as a stored preset keeps them), BrushVariation, the pressure
// curve points, the tip bitmap and the brush enumerations. The field pieces
// are read and written by the same operations wherever they stand.

#include <optional>
#include <string>

#include "common/result.h"
#include "engine/brush/brush_parameters.h"
#include "engine/forms/forms.h"

namespace tavelu::engine {

using OptionalPressurePoints = std::optional<PressurePoints>;

TAVELU_FORM_OPERATIONS(Parameters);
TAVELU_FORM_OPERATIONS(PresetParameters);
TAVELU_FORM_OPERATIONS(BrushVariation);
// [] for none, else [p25, p50, p75].
TAVELU_FORM_OPERATIONS(OptionalPressurePoints);
// "" for none, else the tip's canonical Base64 text.
TAVELU_FORM_OPERATIONS(SharedTipBitmap);
TAVELU_FORM_OPERATIONS(OpacityMode);
TAVELU_FORM_OPERATIONS(TipShape);
TAVELU_FORM_OPERATIONS(BrushTexture);
TAVELU_FORM_OPERATIONS(Symmetry);

// The empty text gives no tip; any other must be the padded canonical Base64
// (5464 characters) of 4096 bytes, not all zero. Else "Tip bitmap requires a
// nonblank 64 × 64 A8 image in canonical Base64".
Result<SharedTipBitmap, std::string> decode_tip_bitmap(std::string text);

}  // namespace tavelu::engine
