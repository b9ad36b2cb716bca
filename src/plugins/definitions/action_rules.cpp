/*
 * Answers two questions about an action: which arguments it takes and whether it leaves the
 * document unchanged. Both answers look at the built-in operation if there is one, and read-only
 * status for operations comes from one sorted table. An operation missing from that table counts
 * as changing the document.
 */
#include "plugins/definitions/action_rules.h"

#include <algorithm>
#include <array>

#include "common/json_schema.h"
#include "plugins/catalog/builtin_input_schema.h"

namespace tavelu::plugins {

namespace {

using Op = Operation;

// A new entry must go at its place by enum value, not at the end.
constexpr std::array read_only = {
    Op::system_clipboard_state,
    Op::clipboard_state,
    Op::replay_status,
    Op::replay_open,
    Op::replay_events,
    Op::replay_verify,
    Op::replay_load,
    Op::replay_seek,
    Op::replay_snapshot,
    Op::node_catalog,
    Op::workflow_read,
    Op::workflow_validate,
    Op::workflow_state,
    Op::graph_read,
    Op::histogram_query,
    Op::hsl_preview,
    Op::tonal_preview,
    Op::grayscale_preview,
    Op::threshold_preview,
    Op::posterize_preview,
    Op::graph_catalog,
    Op::describe,
    Op::context_read,
    Op::settings_read,
    Op::state,
    Op::new_plan,
    Op::document_info,
    Op::transform_plan,
    Op::liquify_plan,
    Op::liquify_preview,
    Op::transform_state,
    Op::trim_bounds,
    Op::image_size_plan,
    Op::canvas_geometry_plan,
    Op::export_plan,
    Op::export_preview,
    Op::render,
    Op::brush_preview,
    Op::brush_presets_query,
    Op::merge_selected_layers_plan,
    Op::layer_query,
    Op::arrange_layers_plan,
    Op::layer_links_query,
    Op::mask_query,
    Op::mask_snapshot,
    Op::group_query,
    Op::adjustment_catalog,
    Op::adjustment_preview,
    Op::adjustment_query,
    Op::adjustment_read,
    Op::read_selection,
    Op::window_state,
    Op::workspace_list,
    Op::plugins,
    Op::plugin_plan,
    Op::events,
};

// The binary search below depends on this order; an entry out of place could be missed and its
// query treated as a change. Equal neighbours pass this check.
static_assert(std::is_sorted(read_only.begin(), read_only.end()));

}  // namespace

json::Value action_input_schema(const ActionDefinition& definition) {
  // The declared schema is tested first, so it also replaces the built-in one for an action that
  // has an operation.
  if (definition.input_schema) return *definition.input_schema;
  if (definition.operation) return builtin_input_schema(*definition.operation);
  return schema::any_object();
}

bool operation_is_read_only(Operation operation) {
  return std::binary_search(read_only.begin(), read_only.end(), operation);
}

// The operation decides before the declared flag is looked at: a definition that sets read_only
// but wraps an unlisted operation still yields false.
bool action_is_read_only(const ActionDefinition& definition) {
  if (definition.operation) return operation_is_read_only(*definition.operation);
  return definition.native.has_value() && definition.read_only;
}

std::span<const Operation> read_only_operations() { return read_only; }

}  // namespace tavelu::plugins
