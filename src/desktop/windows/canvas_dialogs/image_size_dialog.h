#pragma once
// The Image Size dialog: every layer, raster mask and selection resampled
// to a new pixel size given in pixels, millimetres or inches; planned
// through "canvas.image_size.plan", applied with "canvas.image_size".

#include <optional>

#include "common/json/json.h"
#include "desktop/windows/canvas_dialogs/dialog_fields.h"

namespace tavelu::desktop {

struct App;

void open_image_size_dialog(App& app);
CanvasGeometryDialogState make_image_size_dialog(const application::PaintingSession& session);

inline constexpr const char* unknown_density_text =
    tr_key("Physical units require known density. Set Document Resolution first.");

// "Document Resolution: x × y ppi" with two decimals.
std::string document_resolution_row(engine::AxisDensity density);

json::Value image_size_arguments(const ImageSizeDialogState& state);
PlanOutcome plan_image_size(App& app, const ImageSizeDialogState& state);
// With the lock on, the following dimension takes the planned pixel count.
void sync_image_size_from_plan(ImageSizeDialogState& state, const json::Value& plan);
// Converts the planned size to `unit`, or sets the error text.
void switch_image_size_unit(ImageSizeDialogState& state, const PlanOutcome& plan, CanvasUnit unit);

// Apply: "canvas.image_size" after the checks; true when it succeeded, else
// the sub-state's error text says why.
bool apply_image_size(App& app, CanvasGeometryDialogState& record);

void run_image_size_dialog(App& app, CanvasGeometryDialogState& record, bool escape, bool& keep);

}  // namespace tavelu::desktop
