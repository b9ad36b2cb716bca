#pragma once
// The routes of each family of built-in operations, one list per folder of
// handlers. The dispatcher and the planner take every operation's route from
// these lists; an operation in none of them answers "not_implemented".

#include <span>

#include "application/session/route.h"

namespace tavelu::application {

std::span<const Route> brush_routes();
std::span<const Route> creation_routes();
std::span<const Route> document_routes();
std::span<const Route> groups_routes();
std::span<const Route> layer_batch_routes();
std::span<const Route> layers_routes();
std::span<const Route> files_routes();
std::span<const Route> masks_routes();
std::span<const Route> clipboard_routes();
std::span<const Route> painting_routes();
std::span<const Route> replay_routes();
std::span<const Route> system_routes();
std::span<const Route> pipelines_routes();
std::span<const Route> describe_routes();
std::span<const Route> workflows_routes();
std::span<const Route> selection_routes();
std::span<const Route> workbench_routes();
std::span<const Route> transform_routes();

}  // namespace tavelu::application
