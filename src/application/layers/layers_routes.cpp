/*
 * Maps each layer operation to the function that runs it and, for some, to a check of its
 * arguments at planning time. Most rows go straight to the shared layer or merge handlers, which
 * switch on the operation again. The small functions above the table adapt queries and checks that
 * have no use for the operation, or for the session, to the signature a route needs.
 */
#include "application/layers/layer_arguments.h"
#include "application/layers/layer_query.h"
#include "application/layers/layers_handler.h"
#include "application/layers/selected_merge.h"
#include "application/session/painting_session.h"
#include "application/session/route_families.h"

namespace tavelu::application {

namespace {

using Op = Operation;

// The client name is passed on because the placement check takes it along with the arguments.
Status read_placement(const PaintingSession& session, Op, const json::Value& args) {
  return read_layer_placement_arguments(session.client_name, args);
}

Status read_query(const PaintingSession&, Op, const json::Value& args) { return check_layer_query_arguments(args); }

Status read_links(const PaintingSession&, Op, const json::Value& args) { return read_layer_links_arguments(args); }

// Only the outcome matters here; the parsed ids are dropped and the merge handler reads them again
// from the same arguments.
Status read_merge_ids(const PaintingSession&, Op, const json::Value& args) {
  auto ids = read_selected_merge_layer_ids(args);
  if (!ids.ok()) return fail(std::move(ids).error());
  return {};
}

Result<json::Value> query_layers(PaintingSession& session, Op, const json::Value& args) {
  return handle_layer_query(session, args);
}

Result<json::Value> query_links(PaintingSession& session, Op, const json::Value&) {
  return handle_layer_links_query(session);
}

Result<json::Value> set_links(PaintingSession& session, Op, const json::Value& args) {
  return handle_layer_links(session, args);
}

// A row without a third entry has no planning check, so bad arguments surface when the handler
// runs. The merge_layers row needs none, since that operation works from the current selection and
// ignores its arguments.
constexpr Route routes[] = {
    {Op::add_layer, handle_layers_action, read_placement},
    {Op::layer_find, handle_layers_action},
    {Op::layer_rename_focus, handle_layers_action},
    {Op::rename_layer, handle_layers_action},
    {Op::duplicate_layer, handle_layers_action},
    {Op::move_layer, handle_layers_action},
    {Op::delete_layer, handle_layers_action},
    {Op::merge_down, handle_layers_action},
    {Op::merge_visible, handle_layers_action},
    {Op::flatten_image, handle_layers_action},
    {Op::stamp_visible, handle_layers_action},
    {Op::select_layer, handle_layers_action},
    {Op::layer_properties, handle_layers_action},
    {Op::layer_selection, handle_layers_action},
    {Op::clear_layer, handle_layers_action},
    {Op::merge_layers, handle_selected_merge},
    {Op::merge_selected_layers, handle_selected_merge, read_merge_ids},
    {Op::merge_selected_layers_plan, handle_selected_merge, read_merge_ids},
    {Op::open_selected_merge, handle_selected_merge, read_merge_ids},
    {Op::layer_query, query_layers, read_query},
    {Op::layer_links_query, query_links},
    {Op::layer_links, set_links, read_links},
};

}  // namespace

// The span points at an array with static storage, so it stays valid after the call.
std::span<const Route> layers_routes() { return routes; }

}  // namespace tavelu::application
