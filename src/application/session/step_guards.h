#pragma once
// The checks a planned step passes before it runs, at their places in the
// executor's step procedure. Each passes or returns the error that ends the
// action, before anything of the step has run.

#include <optional>

#include "application/session/planner.h"
#include "common/result.h"
#include "plugins/registry/action_definition.h"

namespace tavelu::application {

struct PaintingSession;

// The parameters of the document's adjustment layers.
Status validate_adjustment_parameters(const PaintingSession& session);

// A native action that requires an idle contact.
Status check_native_action_admission(const PaintingSession& session, const plugins::ActionDefinition& definition);

// Operations that cannot handle adjustment layers yet, and the adjustment
// check of every other document-atomic step but undo and redo.
Status check_adjustment_items(PaintingSession& session, Operation operation, const json::Value& args);

// Contact and target checks of the Liquify, transform and move operations.
// True when the step counts as owner-prepared (its raster owners staged).
Result<bool> check_operation_guards(PaintingSession& session, Operation operation, const json::Value& args);

// Operations that cannot edit documents with raster masks yet.
Status check_raster_masks(PaintingSession& session, Operation operation, const json::Value& args,
                          bool owner_prepared);

// Whether a step may run inside an atomic group: a read-only one (but the
// replay file openers), a document-atomic one, or a pipeline or workflow run.
bool step_runs_inside_atomic_group(std::optional<Operation> operation, const plugins::ActionDefinition& definition,
                                   bool read_only);

// Inside an atomic group only document-atomic steps (and read-only ones)
// may run.
Status check_atomic_group(const PaintingSession& session, const PlannedStep& step,
                          const plugins::ActionDefinition& definition, bool read_only);

// A nested atomic group cannot start during a contact.
Status check_nested_atomic_contact(const PaintingSession& session, bool nested_atomic);

// On the desktop the system clipboard operations end a contact first (a cut
// must be allowed on the active layer).
Status prepare_system_clipboard(PaintingSession& session, Operation operation);

}  // namespace tavelu::application
