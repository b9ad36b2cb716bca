/*
 * Binds the listed replay operations to one shared handler, handle_replay_action, which therefore
 * has to tell them apart by itself, and offers the table as a span.
 */
#include "application/replay/replay_actions.h"
#include "application/session/route_families.h"

namespace tavelu::application {

namespace {

constexpr Route routes[] = {
    {Operation::replay_status, handle_replay_action},
    {Operation::replay_open, handle_replay_action},
    {Operation::replay_events, handle_replay_action},
    {Operation::replay_verify, handle_replay_action},
    {Operation::replay_export, handle_replay_action},
    {Operation::replay_load, handle_replay_action},
    {Operation::replay_seek, handle_replay_action},
    {Operation::replay_snapshot, handle_replay_action},
    {Operation::replay_frames, handle_replay_action},
    {Operation::replay_recover, handle_replay_action},
};

}  // namespace

// The span refers to a table with static storage, so callers may keep it.
std::span<const Route> replay_routes() { return routes; }

}  // namespace tavelu::application
