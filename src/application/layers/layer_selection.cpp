// Selecting one layer, or several with one of them active. Neither records
// history.

#include <optional>
#include <utility>
#include <vector>

#include "application/layers/layer_arguments.h"
#include "application/layers/layer_operations.h"
#include "application/layers/layer_results.h"
#include "application/session/painting_contact.h"
#include "application/session/painting_session.h"
#include "engine/document/document.h"
#include "engine/edits/layer_selection.h"

namespace tavelu::application {

Result<json::Value> select_layer(PaintingSession& session, const json::Value& args) {
  auto target = resolve_target_layer_index(args, session.document);
  if (!target.ok()) return fail(std::move(target).error());
  engine::Document& document = session.document;
  // The index is checked against the raster list before anything changes, so a refused selection
  // leaves the contact and the current selection as they were.
  if (*target >= document.layers.rasters.size()) return fail(invalid_layer_error("Layer does not exist"));
  // The contact is finished before the active index moves, so it ends while its session still
  // points at the earlier layer.
  finish_active_contact_quietly(session);
  document.layers.active = *target;
  // Choosing one layer drops the ids of an earlier multi-layer selection, and the paint target
  // goes back to its default value.
  document.layers.selected_ids.clear();
  document.masks.state.target = engine::PaintTarget{};
  return canvas_state_with(session);
}

Result<json::Value> set_layer_selection(PaintingSession& session, const json::Value& args) {
  // Unlike select_layer, which finishes an open contact itself, this refuses while one is open.
  if (!session_is_idle(session)) return fail(stroke_active_error("Finish the current contact before selecting layers"));
  const auto ids_member = args.is_object() ? args.find("layer_ids") : args.end();
  if (ids_member == args.end() || !ids_member->is_array()) return fail(bounded_layer_ids_error());
  auto ids = read_layer_id_list(*ids_member);
  if (!ids.ok()) return fail(std::move(ids).error());
  // Stays empty when the argument is absent; a value that is present but unreadable fails the call
  // before the selection is touched.
  std::optional<std::uint64_t> active;
  if (args.contains("active_layer_id")) {
    auto read = read_layer_id_value(args["active_layer_id"]);
    if (!read.ok()) return fail(std::move(read).error());
    active = *read;
  }
  auto selected = engine::select_layer_ids(session.document, *ids, active);
  if (!selected.ok()) return fail(layer_selection_error(std::move(selected).error()));
  return canvas_state_with(session);
}

}  // namespace tavelu::application
