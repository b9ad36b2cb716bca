/*
 * Routes the painting operations to their handlers without argument readers, which leaves argument
 * checks to the handlers; the two mirror operations share one handler, which tells them apart by
 * the operation it receives.
 */
#include "application/painting/painting_operations.h"
#include "application/session/route_families.h"

namespace tavelu::application {

namespace {

constexpr Route routes[] = {
    {Operation::select_tool, handle_select_tool},
    {Operation::parameters, handle_parameters},
    {Operation::pointer, handle_pointer},
    {Operation::stroke, handle_stroke},
    {Operation::pick, handle_pick},
    {Operation::view, handle_view},
    {Operation::mirror_view, handle_mirror_view},
    {Operation::mirror_view_vertical, handle_mirror_view},
};

}  // namespace

std::span<const Route> painting_routes() { return routes; }

}  // namespace tavelu::application
