#pragma once
// The arguments the layer actions share, and the handlers of other families
// that name layers: a target layer from `index` and `layer_id`, layer ids,
// blend modes and colour labels, the placement of a new layer (the planning
// check), and the error codes that turn an engine message into an answer.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json/json.h"
#include "common/result.h"
#include "engine/document/layer_record.h"

namespace tavelu::engine {
struct Document;
}

namespace tavelu::application {

struct PaintingSession;

// The member when it is an integral number in 0..4294967295; else none,
// as if absent.
std::optional<std::uint32_t> read_u32_member(const json::Value& args, std::string_view key);
// The member when it is a JSON boolean; else none, as if absent.
std::optional<bool> read_bool_member(const json::Value& args, std::string_view key);

// The layer `layer_id` names (checked against `index` when both are given),
// else the one at `index`, else the active layer; code "invalid_layer".
Result<std::uint64_t> resolve_target_layer_index(const json::Value& args, const engine::Document& document);

// Integral numbers in 0..4294967295, order and repeats kept; else
// "invalid_layer_selection" / "Layer IDs must be bounded integers".
Result<std::vector<std::uint64_t>> read_layer_id_list(const json::Value& elements);
Result<std::uint64_t> read_layer_id_value(const json::Value& value);

// A blend mode or colour label by its name; another value fails
// "invalid_arguments" with the reader's message, positioned in the
// value's text.
Result<std::uint32_t> read_blend_mode_value(const json::Value& value);
Result<engine::ColorLabel> read_color_label_value(const json::Value& value);

// Planning's check of a new layer's placement: one of parent_id,
// below_layer_id and below_active; line-art pinning needs a below option
// and the desktop. Presence counts, whatever the value.
Status read_layer_placement_arguments(std::string_view host_name, const json::Value& args);

// The ids of the raster masks the layer owns, in mask list order.
std::vector<std::uint64_t> collect_layer_mask_ids(const engine::Document& document, std::uint64_t layer_id);

// Whether the session may change layer structure now: no pen contact, no
// pending desktop operation.
bool session_is_idle(const PaintingSession& session);

// An engine message under the code of its family.
ActionError layer_limit_error(std::string message);
ActionError invalid_group_error(std::string message);
ActionError layer_properties_error(std::string message);
ActionError bounded_layer_ids_error();
ActionError layer_selection_error(std::string message);
ActionError selection_clip_error(std::string message);
ActionError canvas_size_error(std::string message);
ActionError layer_edit_error(std::string message);
ActionError layer_merge_error(std::string message);
ActionError invalid_layer_error(std::string_view message);
ActionError stroke_active_error(std::string_view message);

}  // namespace tavelu::application
