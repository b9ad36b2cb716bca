#pragma once
// The routes of each family of built-in operations, one list per folder of
// handlers. The dispatcher and the planner take every operation's route from
// these lists; an operation in none of them answers "not_implemented".

#include <span>

#include "application/session/route.h"

namespace tavelu::application {

std::span<const Route> creation_routes();
std::span<const Route> document_routes();
std::span<const Route> layers_routes();
std::span<const Route> masks_routes();
std::span<const Route> clipboard_routes();
std::span<const Route> painting_routes();
std::span<const Route> system_routes();

}  // namespace tavelu::application
