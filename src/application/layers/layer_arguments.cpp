/*
 * Turns loosely typed JSON arguments into layer indices, ids, blend modes and labels, and builds
 * the coded errors that go with them. The member readers return none for a wrong type as well as
 * for a missing key, while the value readers return an error, so the choice of reader decides
 * whether bad input is ignored or refused. resolve_target_layer_index builds on the member readers
 * and yields a position in the layer list, not an id.
 */
#include "application/layers/layer_arguments.h"

#include <algorithm>

#include "application/session/painting_session.h"
#include "common/action_error_json.h"
#include "common/arguments.h"
#include "engine/document/document.h"
#include "engine/forms/compositing_graph.h"
#include "engine/forms/layer_metadata.h"
#include "engine/graph/blend_mode.h"

namespace tavelu::application {

namespace {

// Counts a null member as present; is_true below looks at the value instead.
bool present(const json::Value& args, std::string_view key) { return args.is_object() && args.contains(key); }

// An absent member, a non-boolean and false all give false, since an empty optional never equals
// true.
bool is_true(const json::Value& args, std::string_view key) { return read_bool_member(args, key) == true; }

// A record read from the value's own compact text, so a fault carries the
// line and column a client sees in what it sent.
template <typename R>
Result<R> read_named(const json::Value& value) {
  auto text = json::to_text(value);
  if (!text.ok()) return fail(action_error_from_json_error(std::move(text).error()));
  auto read = engine::read_text<R>(text.value());
  if (!read.ok()) return fail(action_error_from_json_error(std::move(read).error()));
  return std::move(read).value();
}

}  // namespace

std::optional<std::uint32_t> read_u32_member(const json::Value& args, std::string_view key) {
  if (!args.is_object()) return std::nullopt;
  const auto found = args.find(key);
  return found != args.end() ? json_value_as_u32(*found) : std::nullopt;
}

std::optional<bool> read_bool_member(const json::Value& args, std::string_view key) {
  if (!args.is_object()) return std::nullopt;
  const auto found = args.find(key);
  if (found == args.end() || !found->is_boolean()) return std::nullopt;
  return found->get<bool>();
}

// Both given, they must agree: if layer_id 40 sits at position 2, index 2 passes and index 1 is
// refused. With neither, the active layer is the candidate.
Result<std::uint64_t> resolve_target_layer_index(const json::Value& args, const engine::Document& document) {
  const std::optional<std::uint32_t> index = read_u32_member(args, "index");
  std::optional<std::uint64_t> candidate;
  if (const std::optional<std::uint32_t> id = read_u32_member(args, "layer_id")) {
    const auto& records = document.layers.records;
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&](const engine::LayerRecord& record) { return record.id == *id; });
    if (found == records.end()) return fail(invalid_layer_error("Layer ID does not exist"));
    candidate = static_cast<std::uint64_t>(found - records.begin());
    if (index && *index != *candidate) return fail(invalid_layer_error("Layer index and ID refer to different layers"));
  } else {
    candidate = index ? std::uint64_t{*index} : document.layers.active;
  }
  // This bound covers all three sources of the candidate. With three rasters, index 3 is refused
  // here, as index alone was not checked before.
  if (*candidate >= document.layers.rasters.size()) return fail(invalid_layer_error("Layer does not exist"));
  return *candidate;
}

// The first element that is not a 32-bit unsigned number ends the reading, and the ids gathered so
// far are dropped. An empty list gives an empty result, so a caller that needs at least one id has
// to check that itself.
Result<std::vector<std::uint64_t>> read_layer_id_list(const json::Value& elements) {
  std::vector<std::uint64_t> ids;
  for (const json::Value& element : elements) {
    auto id = read_layer_id_value(element);
    if (!id.ok()) return fail(std::move(id).error());
    ids.push_back(*id);
  }
  return ids;
}

Result<std::uint64_t> read_layer_id_value(const json::Value& value) {
  const std::optional<std::uint32_t> id = json_value_as_u32(value);
  if (!id) return fail(bounded_layer_ids_error());
  return std::uint64_t{*id};
}

// Goes from the name to the BlendMode value and then to its numeric id, the form in which layer
// properties take it.
Result<std::uint32_t> read_blend_mode_value(const json::Value& value) {
  auto mode = read_named<engine::BlendMode>(value);
  if (!mode.ok()) return fail(std::move(mode).error());
  return engine::blend_mode_id(*mode);
}

Result<engine::ColorLabel> read_color_label_value(const json::Value& value) {
  return read_named<engine::ColorLabel>(value);
}

// parent_id and below_layer_id count by presence, but below_active only when it is true. So a null
// parent_id next to below_active true is refused, while parent_id next to below_active false
// passes.
Status read_layer_placement_arguments(std::string_view host_name, const json::Value& args) {
  const bool below_active = is_true(args, "below_active");
  const bool below_layer = present(args, "below_layer_id");
  const bool parent = present(args, "parent_id");
  if ((below_active && below_layer) || (parent && (below_layer || below_active)))
    return fail(invalid_arguments_error("Choose one layer placement: parent_id, below_layer_id or below_active"));
  // The below option is tested before the host, so a request that fails on both gets the message
  // about the missing option.
  if (is_true(args, "pin_line_art")) {
    if (!below_layer && !below_active)
      return fail(invalid_arguments_error("Pinning line art requires below_layer_id or below_active"));
    if (host_name != desktop_client)
      return fail(new_action_error("ui_unavailable",
                                   "Line art pinning requires the desktop. Pass sample_layer_id when painting."));
  }
  return {};
}

std::vector<std::uint64_t> collect_layer_mask_ids(const engine::Document& document, std::uint64_t layer_id) {
  std::vector<std::uint64_t> ids;
  // Kind and id must both match, because an owner of another kind can carry the same number as the
  // layer.
  for (const engine::MaskMetadata& mask : document.masks.state.items)
    if (mask.owner.kind == engine::MaskOwnerKind::kLayer && mask.owner.id == layer_id) ids.push_back(mask.id);
  return ids;
}

bool session_is_idle(const PaintingSession& session) { return session.contact.idle(); }

ActionError layer_limit_error(std::string message) { return make_action_error("layer_limit", std::move(message)); }
ActionError invalid_group_error(std::string message) { return make_action_error("invalid_group", std::move(message)); }
ActionError layer_properties_error(std::string message) {
  return make_action_error("layer_properties", std::move(message));
}
// Has the same code as layer_selection_error, so a client can tell the two apart only by the
// message.
ActionError bounded_layer_ids_error() {
  return new_action_error("invalid_layer_selection", "Layer IDs must be bounded integers");
}
ActionError layer_selection_error(std::string message) {
  return make_action_error("invalid_layer_selection", std::move(message));
}
ActionError selection_clip_error(std::string message) { return make_action_error("selection_clip", std::move(message)); }
ActionError canvas_size_error(std::string message) { return make_action_error("canvas_size", std::move(message)); }
ActionError layer_edit_error(std::string message) { return make_action_error("layer_edit", std::move(message)); }
ActionError layer_merge_error(std::string message) { return make_action_error("layer_merge", std::move(message)); }
ActionError invalid_layer_error(std::string_view message) { return new_action_error("invalid_layer", message); }
ActionError stroke_active_error(std::string_view message) { return new_action_error("stroke_active", message); }

}  // namespace tavelu::application
