#pragma once
// What a native plugin may run through its host's query: read-only actions,
// its own native actions, and changes that stay inside the document (the
// steps an atomic group could roll back), pipelines and workflow runs
// included, whose every step is held to the same rule. Files, settings, the
// system clipboard, dialogs and windows stay out of a plugin's reach.

#include <span>
#include <string_view>

#include "application/session/planner.h"
#include "common/result.h"
#include "plugins/registry/action_definition.h"

namespace tavelu::application {

struct PaintingSession;

// Passes while no plugin query runs. A macro is judged by its planned steps.
Status check_plugin_query_definition(const PaintingSession& session, std::string_view action_id,
                                     const plugins::ActionDefinition& definition);
Status check_plugin_query_plan(const PaintingSession& session, std::span<const PlannedStep> plan);

}  // namespace tavelu::application
