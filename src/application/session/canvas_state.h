#pragma once
// The session as JSON: the canvas state object (what the state query answers
// and what many operations return after they change the canvas), one
// layer's row and the brush parameters object. Every key is always present.

#include <cstdint>

#include "common/json/json.h"

namespace tavelu::engine {
struct Document;
}

namespace tavelu::application {

struct PaintingSession;

json::Value build_canvas_state_json(const PaintingSession& session);
// The selected layer ids in layer order, the active layer always among them:
// what every report of the document gives as "selected_layer_ids".
json::Value selected_layer_ids_json(const engine::Document& document);
// One layer's row; `index` must name a layer.
json::Value write_layer_state_json(const PaintingSession& session, std::uint64_t index);
// The brush as its form writes it, completed with every key the form leaves
// out at its default.
json::Value write_brush_parameters_json(const PaintingSession& session);

}  // namespace tavelu::application
