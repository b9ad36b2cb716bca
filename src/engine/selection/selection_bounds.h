#pragma once
// The box of the selected samples, which moves and transforms of the
// selection start from.

#include <string>

#include "common/result.h"
#include "engine/damage/damage_rect.h"

namespace tavelu::engine {

struct Document;

// The bounds of the current selection's nonzero samples; "The active
// selection is empty" when it holds none; the whole canvas without a
// selection.
Result<DamageRect, std::string> require_nonempty_selection(const Document& document);

}  // namespace tavelu::engine
