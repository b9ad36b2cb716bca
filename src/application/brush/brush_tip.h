#pragma once
// The operations on the current brush's tip and symmetry axes that do not go
// through the general brush overlay: turning the tip, sampling a bitmap tip
// from the canvas, and asking the desktop canvas for one gesture that places
// the symmetry axes.

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

// The tip angle after a turn: wrapped into [-180, 180) in 64-bit floating
// point, then held as a 32-bit angle that is never 180.
float wrapped_tip_angle(double current, double delta);

// {"delta_degrees"}: {"parameters", "revision"}.
Result<json::Value> rotate_brush_tip(PaintingSession& session, Operation operation, const json::Value& args);
// {"source"?: "alpha" | "ink" | "selection"}: {"tip_bitmap", "source", "revision"}.
Result<json::Value> capture_brush_tip(PaintingSession& session, Operation operation, const json::Value& args);
// {}: {"queued": true}, the request left for the desktop frame.
Result<json::Value> place_brush_symmetry(PaintingSession& session, Operation operation, const json::Value& args);

}  // namespace tavelu::application
