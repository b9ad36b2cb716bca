#pragma once
// The frame changes of the whole document: canvas size and crop, the five
// turns and flips, their read-only plan; and the quarter turns of the
// active layer within the unchanged canvas.

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"
#include "engine/geometry/canvas_geometry_plan.h"

namespace tavelu::application {

struct PaintingSession;

// The arguments read and the document planned; code "canvas_geometry", or
// "invalid_crop" for a crop rectangle beyond the canvas.
Result<engine::CanvasGeometryPlan> check_canvas_geometry_request(const engine::Document& document,
                                                                 const json::Value& arguments);
// The same for one of the seven operations, which names the geometry
// operation itself (an "operation" the caller sent is replaced).
Result<engine::CanvasGeometryPlan> run_canvas_geometry_action(const engine::Document& document, Operation operation,
                                                              const json::Value& arguments);

// canvas_size and crop: the canvas state; codes "canvas_size" and "invalid_crop".
Result<json::Value> handle_canvas_frame(PaintingSession& session, Operation operation, const json::Value& args);
// The five turns and flips of the document; their arguments are not read. Code "geometry".
Result<json::Value> handle_canvas_reorientation(PaintingSession& session, Operation operation, const json::Value& args);
// canvas_geometry_plan: the memory estimate of the change; changes nothing.
Result<json::Value> handle_canvas_geometry_plan(PaintingSession& session, Operation operation, const json::Value& args);
// rotate_layer_clockwise and rotate_layer_counterclockwise.
Result<json::Value> handle_layer_rotation(PaintingSession& session, Operation operation, const json::Value& args);

// The planning reader of canvas_geometry_plan: the arguments record alone.
Status read_geometry_macro_argument(const PaintingSession& session, Operation operation, const json::Value& args);

}  // namespace tavelu::application
