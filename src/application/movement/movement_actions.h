#pragma once
// canvas.move and canvas.nudge: listed layers with their linked masks, the
// active layer (with its linked mask) or one raster mask on a document with
// masks, and the plain targets otherwise; the two admission checks the move
// tool reuses while a drag is in progress; and the move's description for
// the replay journal.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/json/json.h"
#include "common/operation.h"
#include "common/result.h"
#include "engine/contact/paint_admission.h"
#include "engine/transform/owner_movement.h"
#include "tavelu/painting.h"

namespace tavelu::application {

struct PaintingSession;

Result<json::Value> handle_move_layers(PaintingSession& session, Operation operation, const json::Value& args);

// Whether these layers may move now, and their owners.
Result<std::vector<engine::OwnerLink>> check_layer_set_move_admission(const PaintingSession& session,
                                                                      std::span<const std::uint64_t> layer_ids);
// Whether the resolved target of a document with raster masks may move now.
Status check_target_move_admission(const PaintingSession& session, const engine::ResolvedPaintTarget& target);

// The plain road (no raster masks): checks, ends an open contact, moves and
// commits one undo step (nothing when nothing changes).
Result<void, std::string> move_active_target(PaintingSession& session, const MoveOptions& options);

// The journal's "movement" object of a move request (the journal stores it
// with every recorded move and nudge); never fails.
json::Value describe_movement_for_journal(const PaintingSession& session, Operation operation,
                                          const json::Value& args);

}  // namespace tavelu::application
