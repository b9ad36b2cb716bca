#pragma once
// Image size: the whole document resampled to a new pixel size, and the
// read-only plan with its memory estimate.

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"
#include "engine/geometry/image_size.h"

namespace tavelu::application {

struct PaintingSession;

// Arguments read and the document planned; code "image_size".
Result<engine::ImageResizePlan> plan_image_resize(const engine::Document& document, const json::Value& args);

// image_size: the canvas state; refused first during a contact.
Result<json::Value> handle_image_size(PaintingSession& session, Operation operation, const json::Value& args);
// image_size_plan: the memory estimate; changes nothing.
Result<json::Value> handle_image_size_plan(PaintingSession& session, Operation operation, const json::Value& args);

// The planning reader of both.
Status read_image_size_arguments(const PaintingSession& session, Operation operation, const json::Value& args);
// "stroke_active" during a pen contact, whatever the arguments are.
Status refuse_image_size_during_contact(const PaintingSession& session);

}  // namespace tavelu::application
