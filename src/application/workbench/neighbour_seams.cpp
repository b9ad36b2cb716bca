/*
 * Two small checks for desktop requests: one tests the shape of transform parameters, the other
 * lists the raster layers in a group by walking the document's group tree. Neither changes the
 * session.
 */
#include "application/workbench/neighbour_seams.h"

#include "application/session/painting_session.h"
#include "application/workbench/sampling_state.h"
#include "common/action_error_json.h"
#include "common/json/record.h"
#include "engine/groups/group_walks.h"

namespace tavelu::application {

Status check_transform_parameters(const json::Value& value) {
  if (!value.is_object())
    return fail(invalid_arguments_error(
        json::invalid_type_fault(json::found_name(value), json::record_expectation("TransformParameters"))));
  // The corners are read to prove they can be and then dropped. An object without "quad" passes,
  // whatever other keys it has.
  if (const auto quad = value.find("quad"); quad != value.end()) {
    auto corners = read_option_list_from_value(*quad);
    if (!corners.ok()) return fail(action_error_from_json_error(std::move(corners).error()));
  }
  return {};
}

Result<std::vector<std::uint64_t>, std::string> collect_group_layer_ids(const PaintingSession& session,
                                                                        std::uint64_t group_id) {
  const auto& tree = session.document.layers.groups;
  // A document may have no tree at all, so this must come before the dereference.
  if (!tree) return fail(std::string("Group does not exist"));
  return engine::tree_item_layer_ids(*tree, group_id, engine::GroupItemKind::kGroup);
}

}  // namespace tavelu::application
