#pragma once
// The session as JSON: the canvas state object (what the state query answers
// and what many operations return after they change the canvas), one
// layer's row and the brush parameters object. Every key is always present.

#include <cstdint>

#include "common/json/json.h"

namespace tavelu::application {

struct PaintingSession;

json::Value build_canvas_state_json(const PaintingSession& session);
// One layer's row; `index` must name a layer.
json::Value write_layer_state_json(const PaintingSession& session, std::uint64_t index);
// The brush as its form writes it, completed with every key the form leaves
// out at its default.
json::Value write_brush_parameters_json(const PaintingSession& session);

}  // namespace tavelu::application
