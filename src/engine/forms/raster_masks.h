#pragma once
// JSON forms of the raster mask state: its items, their owners (tagged by
// "kind") and the paint target (tagged by "kind").

#include <vector>

#include "engine/forms/forms.h"
#include "engine/masks/mask_state.h"

namespace tavelu::engine {

using MaskItems = std::vector<MaskMetadata>;

TAVELU_FORM_OPERATIONS(MaskState);
TAVELU_FORM_OPERATIONS(MaskItems);
TAVELU_FORM_OPERATIONS(MaskOwner);
TAVELU_FORM_OPERATIONS(PaintTarget);

}  // namespace tavelu::engine
