#pragma once
// What canvas.move and canvas.nudge are asked to move and by how much: the
// offset (explicit dx/dy, or one step of the movement options in a
// direction), the plain request of a document without raster masks, the
// owner scope and target checks planning runs, and the target a request
// resolves to. Nothing here changes the document.

#include <cstdint>

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"
#include "engine/contact/paint_admission.h"
#include "engine/transform/movement_target.h"
#include "tavelu/painting.h"

namespace tavelu::application {

struct PaintingSession;

struct MovementOffset {
  std::int32_t dx = 0;
  std::int32_t dy = 0;
  bool operator==(const MovementOffset&) const = default;
};

// Truncation toward zero, saturating at the ends of i32; NaN is 0.
std::int32_t movement_offset_component(double value);

// nudge: one step (large_step when "large" is true) towards "direction";
// move_pixels: "dx" and "dy". Ill-typed values: "invalid_arguments".
Result<MovementOffset> read_movement_offset(const PaintingSession& session, Operation operation,
                                            const json::Value& args);

// The plain road's request: the target (auto resolved against the current
// selection) as mode 0 layer, 1 selection, 2 selection_mask, and the offset.
Result<MoveOptions> parse_movement_arguments(const PaintingSession& session, Operation operation,
                                             const json::Value& args);

// layer_ids: one to sixteen unique ids, no mask_id, a whole-layer target.
Status read_owner_scope_arguments(const json::Value& args);
// The owner scope check, then mask_id: a stable id with an omitted or auto
// target. Planning's reader of the two operations.
Status read_movement_target_arguments(const json::Value& args);

// The target named (or the movement options') and the mask id, if any.
struct MovementTargetRequest {
  engine::MovementTarget target = engine::MovementTarget::auto_target;
  bool has_mask = false;
  std::uint64_t mask_id = 0;
};
Result<MovementTargetRequest> resolve_movement_target(const PaintingSession& session, const json::Value& args);

// resolve_movement_target, then the paint target it names.
Result<engine::ResolvedPaintTarget> resolve_movement_paint_target(const PaintingSession& session,
                                                                  const json::Value& args);

// The paint-target request a movement target stands for (auto: the default).
engine::TargetRequest target_request_of(engine::MovementTarget target);

bool has_argument(const json::Value& args, std::string_view key);

}  // namespace tavelu::application
