#pragma once
// The colour dialogs of the desktop (hue/saturation, brightness/contrast,
// grayscale, threshold, posterize) for the active layer with starting
// values: checked, then queued for the desktop frame. Other hosts are told
// which direct action to use instead.

#include "common/action.h"
#include "common/json/json.h"
#include "common/result.h"

namespace tavelu::application {

struct PaintingSession;

Result<json::Value> open_hsl_controls(PaintingSession& session, const json::Value& args);
Result<json::Value> open_tonal_controls(PaintingSession& session, const json::Value& args);
Result<json::Value> open_grayscale_controls(PaintingSession& session, const json::Value& args);
Result<json::Value> open_quantization_controls(PaintingSession& session, const json::Value& args, bool posterize);

// The common tail: the apply action checked, then the command queued.
Result<json::Value> open_color_controls(PaintingSession& session, const Action& apply, std::string_view command_id);

}  // namespace tavelu::application
