#pragma once
// The canvas state object: what the state query answers and what many
// operations return after they change the canvas.
//
// The keys whose writers belong to later parts of the session (group tree,
// raster masks, layer links, selection sampling and defaults, the last
// transform, movement options) are null until those writers exist.

#include <cstdint>

#include "common/json/json.h"

namespace tavelu::application {

struct PaintingSession;

json::Value build_canvas_state_json(const PaintingSession& session);
// One layer's row; `index` must name a layer.
json::Value write_layer_state_json(const PaintingSession& session, std::uint64_t index);

}  // namespace tavelu::application
