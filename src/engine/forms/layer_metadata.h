#pragma once
// JSON forms of the per-layer metadata: id, name, locks, colour label and
// link set, and of the list of them that a Composition holds.

#include <optional>
#include <vector>

#include "engine/document/layer_record.h"
#include "engine/forms/forms.h"

namespace tavelu::engine {

using LayerMetadataList = std::vector<LayerRecord>;
using OptionalLayerLinks = std::optional<LayerLinks>;

TAVELU_FORM_OPERATIONS(LayerRecord);
TAVELU_FORM_OPERATIONS(LayerMetadataList);
// null: no link set.
TAVELU_FORM_OPERATIONS(OptionalLayerLinks);
// A label's name; a value outside 0..7 is written as "none".
TAVELU_FORM_OPERATIONS(ColorLabel);

}  // namespace tavelu::engine
