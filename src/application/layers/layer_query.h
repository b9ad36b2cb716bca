#pragma once
// Finding layers by name text, colour label, visibility, locks and
// selection; reporting and editing layer links.

#include <optional>
#include <string>
#include <string_view>

#include "common/json/json.h"
#include "common/result.h"
#include "engine/document/layer_record.h"

namespace tavelu::application {

struct PaintingSession;

// Nine optional conditions; a layer matches when it meets every one given.
struct LayerQuery {
  std::optional<std::string> query;
  std::optional<engine::ColorLabel> color_label;
  std::optional<bool> visible;
  std::optional<bool> locked;
  std::optional<bool> alpha_locked;
  std::optional<bool> pixel_locked;
  std::optional<bool> position_locked;
  std::optional<bool> selected;
  std::optional<bool> effective_visible;
};

inline constexpr std::size_t max_layer_search_bytes = 512;

// Full Unicode lower-casing (final sigma, dotted capital I and the like),
// not ASCII folding: how searches compare names.
std::string lower_case(std::string_view text);

// Code "invalid_layer_query" for anything that is not such a query.
Result<LayerQuery> read_layer_query_fields(const json::Value& args);
// Planning's check: the query reads.
Status check_layer_query_arguments(const json::Value& args);

// {total, matched, layers, matching_layer_ids, revision, drawing,
// selected_layer_ids, active_layer_id, layer_links}; changes nothing.
Result<json::Value> handle_layer_query(const PaintingSession& session, const json::Value& args);

// {version, revision, layer_links, active_layer_id, active_linked_layer_ids,
// selected_layer_ids, drawing}.
json::Value handle_layer_links_query(const PaintingSession& session);

// Planning's check of link arguments; code "invalid_layer_links".
Status read_layer_links_arguments(const json::Value& args);
// Links the layers into one set (joining sets they belong to) or unlinks
// them, as one metadata step; answers the canvas state.
Result<json::Value> handle_layer_links(PaintingSession& session, const json::Value& args);

}  // namespace tavelu::application
