/*
 * Works out afresh from the document what the link buttons may do, and turns a press into a single
 * request that carries all the given ids.
 */
#include "desktop/panels/layers/layer_links.h"

#include "desktop/panels/layers/requests.h"
#include "engine/document/document.h"
#include "engine/edits/layer_selection.h"

namespace tavelu::desktop {

LinkSectionState link_section_state(const engine::Document& document) {
  LinkSectionState state;
  const auto& records = document.layers.records;
  state.selected = engine::collect_selected_layer_ids(document);
  state.link_enabled = state.selected.size() >= 2;
  // A link of size 1 is a layer on its own; the first larger one settles the answer.
  for (std::uint64_t id : state.selected) {
    // A vanished id is left out of the test; the action answers for it.
    if (auto linked = engine::linked_layer_ids(records, id); linked.ok() && linked->size() > 1) {
      state.unlink_enabled = true;
      break;
    }
  }
  // Without a valid active layer, or when the lookup fails, the size keeps its default of 1, which
  // reads as not linked.
  if (document.layers.active < records.size())
    if (auto linked = engine::linked_layer_ids(records, records[document.layers.active].id); linked.ok())
      state.active_link_size = linked->size();
  return state;
}

Action link_request(const std::vector<std::uint64_t>& selected, bool linked) {
  json::Value ids = json::Value::array();
  for (std::uint64_t id : selected) ids.push_back(id);
  return new_action_request("layer.links.set", json::Value{{"layer_ids", std::move(ids)}, {"linked", linked}});
}

}  // namespace tavelu::desktop
