#pragma once
// The records of a "group.query" answer as the Layers panel reads them, and
// the steps that turn the layer ids of a query answer into positions of the
// document's layer list. A record is a keyed object (other keys ignored) or
// an array of its fields in the order below.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/json/json.h"
#include "common/result.h"
#include "engine/document/layer_record.h"
#include "engine/groups/group_tree.h"

namespace tavelu::desktop {

struct QueryEntry {
  std::string kind;
  std::uint64_t id = 0;
  bool operator==(const QueryEntry&) const = default;
};

struct QueryRow {
  std::string kind;
  bool matched = false;
  std::uint64_t id = 0;
  std::uint64_t depth = 0;
  std::string name;
  bool visible = false;
  bool effective_visible = false;
  std::vector<std::uint64_t> layer_ids;
  std::vector<std::uint64_t> adjustment_ids;
  bool operator==(const QueryRow&) const = default;
};

struct QueryGroup {
  std::uint64_t id = 0;
  std::string name;
  std::uint64_t parent_id = 0;
  bool visible = false;
  float opacity = 0;
  // A blend id of the compositing graph.
  std::uint32_t blend_mode = 0;
  engine::GroupCompositing compositing = engine::GroupCompositing::kIsolated;
  bool mergeable = false;
  std::optional<std::string> merge_error;
  std::vector<QueryEntry> children;
  std::vector<std::uint64_t> layer_ids;
  std::vector<std::uint64_t> adjustment_ids;
  bool operator==(const QueryGroup&) const = default;
};

struct Query {
  bool pass_through_available = false;
  std::vector<QueryEntry> roots;
  std::vector<QueryGroup> groups;
  std::vector<QueryRow> rows;
  std::vector<std::uint64_t> matching_layer_ids;
  std::vector<std::uint64_t> matching_group_ids;
  std::vector<std::uint64_t> matching_adjustment_ids;
  bool operator==(const Query&) const = default;
};

// The first fault's description, as the JSON reader words it.
Result<std::vector<QueryEntry>, std::string> read_query_entry_list(const json::Value& value);
Result<std::vector<QueryRow>, std::string> read_query_row_list(const json::Value& value);
Result<std::vector<QueryGroup>, std::string> read_query_group_list(const json::Value& value);
Result<Query, std::string> read_query(const json::Value& value);

inline constexpr std::string_view invalid_group_query_result = "Invalid group query result";
inline constexpr std::string_view invalid_layer_query_result = "Invalid layer query result";

// For each "layer" row in order, the position of its layer; a row naming no
// layer fails with "Invalid group query result".
Result<std::vector<std::uint64_t>, std::string> layer_row_positions(std::span<const QueryRow> rows,
                                                                   std::span<const engine::LayerRecord> layers);
// The position of each id in order, with the same failure.
Result<std::vector<std::uint64_t>, std::string> layer_id_positions(std::span<const std::uint64_t> ids,
                                                                  std::span<const engine::LayerRecord> layers);
// The positions a "layer.query" answer lists, in its order; a malformed
// answer or an entry whose id is not the layer at its index fails with
// "Invalid layer query result".
Result<std::vector<std::uint64_t>, std::string> read_layer_query_matches(const json::Value& answer,
                                                                        std::span<const engine::LayerRecord> layers);

}  // namespace tavelu::desktop
