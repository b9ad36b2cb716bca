#pragma once
// The Canvas Size and Crop Canvas dialog: a new frame around one of nine
// anchors ("canvas.resize"), or a pixel rectangle inside the canvas
// ("canvas.crop"); planned through "canvas.geometry.plan".

#include <cstdint>

#include "common/json/json.h"
#include "desktop/windows/canvas_dialogs/dialog_fields.h"

namespace tavelu::desktop {

struct App;

// The slot filled with a Canvas Size (or, `crop`, Crop Canvas) dialog on
// the current document.
void open_canvas_size_dialog(App& app, bool crop);
CanvasGeometryDialogState make_canvas_geometry_dialog(const application::PaintingSession& session, bool crop);

json::Value canvas_geometry_arguments(const CanvasGeometryDialogState& record);
// With "operation" for the plan.
json::Value canvas_geometry_plan_arguments(const CanvasGeometryDialogState& record);
PlanOutcome plan_canvas_geometry(App& app, const CanvasGeometryDialogState& record);

// A typed or dragged field value as a whole pixel count: fraction dropped,
// negatives 0, then into low..high.
std::uint64_t whole_pixels(double value, std::uint64_t low, std::uint64_t high);
// Keeps the crop rectangle inside the captured canvas: x and y first, then
// the size reduced to what is left.
void limit_crop_rectangle(CanvasGeometryDialogState& record);

// The document, its size or its revision moved on since the slot opened.
bool geometry_changed(const application::PaintingSession& session, const CanvasGeometryDialogState& record);
// Apply: "canvas.crop" or "canvas.resize" after the checks; true when it
// succeeded, else the record's error text says why.
bool apply_canvas_geometry(App& app, CanvasGeometryDialogState& record);

// The toolkit id of the slot's window, one per dialog, so each opens at its
// own place.
const char* geometry_window_id(const CanvasGeometryDialogState& record);

// The window of the slot when it holds neither Trim nor Image Size.
void run_canvas_size_dialog(App& app, CanvasGeometryDialogState& record, bool escape, bool& keep);

}  // namespace tavelu::desktop
