/*
 * Builds the JSON answer of an edit by reading the whole canvas state and laying the caller's keys
 * over it.
 */
#include "application/layers/layer_results.h"

#include <utility>

#include "application/session/canvas_state.h"

namespace tavelu::application {

json::Value canvas_state_with(const PaintingSession& session, json::Value changed) {
  json::Value state = build_canvas_state_json(session);
  // A key that the state already holds is overwritten by the changed value.
  for (auto& [key, value] : changed.items()) state[key] = std::move(value);
  return state;
}

json::Value layer_ids_value(std::span<const std::uint64_t> ids) {
  json::Value out = json::Value::array();
  for (std::uint64_t id : ids) out.push_back(id);
  return out;
}

}  // namespace tavelu::application
