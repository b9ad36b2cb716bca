#pragma once
// Argument schemas of the colour previews (one raster layer of one document
// state, identified by the document's identity and revision and the layer id)
// and of the threshold and posterize dialogs (optional starting parameters).

#include "common/json/json.h"

namespace tavelu::plugins {

json::Value hsl_preview_schema();
json::Value tonal_preview_schema();
json::Value grayscale_preview_schema();
// Threshold (`level`) or, with `posterize`, posterize (`levels`); the dialog
// form has only the optional `parameters`, with nothing required inside.
json::Value quantization_preview_schema(bool posterize, bool dialog);
// The dialog form of a parameters schema: {"parameters": it, without its
// top-level "required"}, no "required" of its own.
json::Value colour_dialog_schema(json::Value parameters);

}  // namespace tavelu::plugins
