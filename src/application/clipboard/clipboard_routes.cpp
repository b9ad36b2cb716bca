/*
 * Binds each clipboard operation to the function that runs it, in one constant table that callers
 * read through a span. Two thin adapters give handlers that need no arguments the three-parameter
 * shape a route calls; the session clipboard handler already has it. The operation is passed along
 * because one handler serves several rows and branches on it.
 */
#include "application/clipboard/layer_transfer.h"
#include "application/clipboard/session_clipboard_actions.h"
#include "application/clipboard/system_clipboard_actions.h"
#include "application/session/route_families.h"

namespace tavelu::application {

namespace {

using Op = Operation;

// These take no arguments.
Result<json::Value> transfer_layer(PaintingSession& session, Op operation, const json::Value&) {
  return handle_layer_transfer(session, operation);
}

Result<json::Value> system_clipboard(PaintingSession& session, Op operation, const json::Value&) {
  return run_system_clipboard_action(session, operation);
}

constexpr Route routes[] = {
    {Op::system_clipboard_copy, system_clipboard},
    {Op::system_clipboard_copy_merged, system_clipboard},
    {Op::system_clipboard_cut, system_clipboard},
    {Op::system_clipboard_paste, system_clipboard},
    {Op::system_clipboard_paste_in_place, system_clipboard},
    {Op::system_clipboard_state, system_clipboard},
    {Op::clipboard_copy, handle_session_clipboard},
    {Op::clipboard_copy_merged, handle_session_clipboard},
    {Op::clipboard_cut, handle_session_clipboard},
    {Op::clipboard_paste, handle_session_clipboard},
    {Op::clipboard_paste_in_place, handle_session_clipboard},
    {Op::clipboard_state, handle_session_clipboard},
    {Op::layer_via_copy, transfer_layer},
    {Op::layer_via_cut, transfer_layer},
};

}  // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const Route> clipboard_routes() { return routes; }

}  // namespace tavelu::application
