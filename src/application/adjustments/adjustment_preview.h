#pragma once
// adjustment.preview: the canvas with one adjustment layer taking a draft's
// values, as PNG data, its memory cost and the adjustment.set action that
// commits exactly that draft to exactly the previewed revision.

#include <optional>

#include "common/json/json.h"
#include "common/result.h"
#include "engine/document/document_info.h"
#include "engine/transform/owner_preview.h"

namespace tavelu::application {

struct PaintingSession;

// After the editing gates of the adjustment actions.
Result<json::Value> preview_adjustment(PaintingSession& session, const json::Value& args);

// {"composite_bytes", "effect_bytes", "extra_bytes"}.
json::Value build_owner_preview_cost_json(const engine::OwnerPreviewCost& cost);

}  // namespace tavelu::application
