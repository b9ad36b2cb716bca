#include "application/replay/replay_status.h"
#include "application/session/route_families.h"

namespace tavelu::application {

namespace {

constexpr Route routes[] = {
    {Operation::replay_status, handle_replay_status, nullptr},
};

}  // namespace

std::span<const Route> replay_routes() { return routes; }

}  // namespace tavelu::application
