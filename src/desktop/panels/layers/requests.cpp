/*
 * Builds the Action values that the panel's widgets queue and rewrites them when several layers
 * are targeted. Everything built here goes through new_action_request and so starts without an
 * expected revision; a caller that needs one sets it afterwards. rewrite_for_targets inspects a
 * finished request and passes its action and arguments to build_layer_batch_request when the
 * action is a per-layer one. The functions keep no state between calls.
 */
#include "desktop/panels/layers/requests.h"

#include <array>
#include <string>
#include <utility>

namespace tavelu::desktop {

namespace {

// The names rewrite_for_targets may batch. A layer action missing from this list passes through it
// unchanged, even with several targets.
constexpr std::array<std::string_view, 9> per_layer_actions = {
    "layer.set",       "layer.move",      "layer.clear",         "layer.delete",         "layer.duplicate",
    "layer.translate", "layer.rotate_180", "layer.flip_vertical", "layer.flip_horizontal"};

bool is_per_layer_action(std::string_view action) {
  for (std::string_view each : per_layer_actions)
    if (each == action) return true;
  return false;
}

}  // namespace

Action new_action_request(std::string_view action, json::Value args) {
  return Action{std::string(action), std::move(args), std::nullopt};
}

Action build_layer_batch_request(std::string_view action, std::span<const std::uint64_t> layer_ids, json::Value args) {
  if (args.is_object()) {
    args.erase("layer_id");
    args.erase("index");
  }
  json::Value ids = json::Value::array();
  for (std::uint64_t id : layer_ids) ids.push_back(id);
  json::Value batch = json::Value::object();
  batch["action"] = std::string(action);
  batch["layer_ids"] = std::move(ids);
  batch["args"] = std::move(args);
  return new_action_request("layer.batch", std::move(batch));
}

bool is_rename_request(const Action& request) {
  if (request.action == "layer.rename") return true;
  if (request.action != "group.set" || !request.args.is_object() || !request.args.contains("name")) return false;
  // One further key makes it an ordinary edit: {"group_id", "name"} is a rename, {"group_id",
  // "name", "visible"} is not.
  for (const auto& [key, value] : request.args.items())
    if (key != "group_id" && key != "name") return false;
  return true;
}

std::string_view color_label_json_name(std::uint8_t label) {
  static constexpr std::array<std::string_view, 8> names = {"none", "red",  "orange", "yellow",
                                                            "green", "blue", "violet", "gray"};
  return label < names.size() ? names[label] : names[0];
}

json::Value build_layer_filter_query(const LayerFilter& filter) {
  json::Value args = json::Value::object();
  if (!filter.query.empty()) args["query"] = filter.query;
  // 255 means no colour condition. 0 is a condition of its own and sends "none", so the two must
  // not be merged.
  if (filter.color_label != 255) args["color_label"] = std::string(color_label_json_name(filter.color_label));
  // Three-valued: 0 asks for hidden layers, 1 for visible ones, and 2 or more leaves the key out.
  // `selected` works alike.
  if (filter.visible < 2) args["visible"] = filter.visible == 1;
  if (filter.selected < 2) args["selected"] = filter.selected == 1;
  switch (filter.lock) {
    case 1: args["locked"] = true; break;
    case 2: args["locked"] = false; break;
    case 3: args["pixel_locked"] = true; break;
    case 4: args["position_locked"] = true; break;
    case 5: args["alpha_locked"] = true; break;
    default: break;
  }
  return args;
}

Action rewrite_for_targets(Action request, std::span<const std::uint64_t> targets) {
  // With no target or a single one the request keeps the layer its own arguments name.
  if (targets.size() < 2) return request;
  std::string action = request.action;
  json::Value args = request.args;
  if (request.action == "pipeline.run") {
    // The contains test comes first because indexing a missing key on this mutable value could
    // insert it.
    const json::Value* steps = request.args.is_object() && request.args.contains("steps") ? &request.args["steps"] : nullptr;
    if (steps == nullptr || !steps->is_array() || steps->empty() || !steps->back().is_object()) return request;
    const json::Value& last = steps->back();
    if (!last.contains("action") || !last["action"].is_string()) return request;
    action = last["action"].get<std::string>();
    args = last.contains("args") ? last["args"] : json::Value::object();
  }
  if (!is_per_layer_action(action)) return request;
  return build_layer_batch_request(action, targets, std::move(args));
}

}  // namespace tavelu::desktop
