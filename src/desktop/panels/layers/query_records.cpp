/*
 * Reads query answers from JSON into typed records and turns the layer ids they name into
 * positions in the document's layer list. Each Form ties a record's JSON keys to its members, with
 * the Query form nesting the others, and `read_with` runs the chosen codec over a value. The
 * position functions work on ids after that step, except the layer query one, which walks the raw
 * JSON itself. Every reader gives either a complete result or an error, never a partial list.
 */
#include "desktop/panels/layers/query_records.h"

#include <array>
#include <tuple>

#include "common/blend_mode_names.h"
#include "common/json/form.h"

namespace tavelu::json {

using desktop::Query;
using desktop::QueryEntry;
using desktop::QueryGroup;
using desktop::QueryRow;

namespace {
// The codec receives these names without values, so a name's place in the array is its only tie to
// `GroupCompositing`. Keep the order in step with the enum.
inline constexpr std::array<std::string_view, 2> compositing_names = {"isolated", "pass_through"};
constexpr auto id_list = codec::list(codec::u64);
}  // namespace

// Neither field is marked defaulted, so an entry needs both its kind and its id. The order in the
// tuple matters as well as the keys, because a record may also arrive as a plain array of its
// fields; the same holds for the forms below.
template <>
struct Form<QueryEntry> {
  static constexpr std::string_view name = "Entry";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields =
      std::tuple{field("kind", &QueryEntry::kind, codec::string), field("id", &QueryEntry::id, codec::u64)};
};

// Only `matched` and the two id lists are marked defaulted; the remaining fields have to be
// present. `kind` stays free text here, and `layer_row_positions` later compares it with "layer".
template <>
struct Form<QueryRow> {
  static constexpr std::string_view name = "Row";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field("kind", &QueryRow::kind, codec::string),
      field("matched", &QueryRow::matched, codec::boolean, FieldRule::defaulted),
      field("id", &QueryRow::id, codec::u64),
      field("depth", &QueryRow::depth, codec::u64),
      field("name", &QueryRow::name, codec::string),
      field("visible", &QueryRow::visible, codec::boolean),
      field("effective_visible", &QueryRow::effective_visible, codec::boolean),
      field("layer_ids", &QueryRow::layer_ids, id_list, FieldRule::defaulted),
      field("adjustment_ids", &QueryRow::adjustment_ids, id_list, FieldRule::defaulted)};
};

// The blend mode travels as a name and is stored as its number through the shared name table.
// `merge_error` is lenient twice: the codec takes an optional string, and the field itself is
// defaulted.
template <>
struct Form<QueryGroup> {
  static constexpr std::string_view name = "Group";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field("id", &QueryGroup::id, codec::u64),
      field("name", &QueryGroup::name, codec::string),
      field("parent_id", &QueryGroup::parent_id, codec::u64),
      field("visible", &QueryGroup::visible, codec::boolean),
      field("opacity", &QueryGroup::opacity, codec::f32),
      field("blend_mode", &QueryGroup::blend_mode, codec::enumeration<std::uint32_t>(&blend_mode_json_names)),
      field("compositing", &QueryGroup::compositing,
            codec::enumeration<engine::GroupCompositing>(std::span<const std::string_view>(compositing_names)),
            FieldRule::defaulted),
      field("mergeable", &QueryGroup::mergeable, codec::boolean, FieldRule::defaulted),
      field("merge_error", &QueryGroup::merge_error, codec::optional(codec::string), FieldRule::defaulted),
      field("children", &QueryGroup::children, codec::list(codec::nested<QueryEntry>), FieldRule::defaulted),
      field("layer_ids", &QueryGroup::layer_ids, id_list, FieldRule::defaulted),
      field("adjustment_ids", &QueryGroup::adjustment_ids, id_list, FieldRule::defaulted)};
};

// Only `groups` and `rows` are not defaulted. An object with just those two, both empty, leaves
// the other lists empty and `pass_through_available` false.
template <>
struct Form<Query> {
  static constexpr std::string_view name = "Query";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field("pass_through_available", &Query::pass_through_available, codec::boolean, FieldRule::defaulted),
      field("roots", &Query::roots, codec::list(codec::nested<QueryEntry>), FieldRule::defaulted),
      field("groups", &Query::groups, codec::list(codec::nested<QueryGroup>)),
      field("rows", &Query::rows, codec::list(codec::nested<QueryRow>)),
      field("matching_layer_ids", &Query::matching_layer_ids, id_list, FieldRule::defaulted),
      field("matching_group_ids", &Query::matching_group_ids, id_list, FieldRule::defaulted),
      field("matching_adjustment_ids", &Query::matching_adjustment_ids, id_list, FieldRule::defaulted)};
};

}  // namespace tavelu::json

namespace tavelu::desktop {

namespace {

// `T` has to be named by the caller, as it appears only in the result. `out` starts
// value-initialized, so a member the codec does not touch keeps its initializer, and on failure
// the half-filled value is dropped in favour of the message.
template <typename T, typename Codec>
Result<T, std::string> read_with(const json::Value& value, Codec codec) {
  T out{};
  json::Error error;
  if (!codec.read(value, out, error)) return fail(error.message());
  return out;
}

// A linear scan that gives the first match, so looking up many ids costs ids times layers.
std::optional<std::uint64_t> position_of(std::span<const engine::LayerRecord> layers, std::uint64_t id) {
  for (std::size_t i = 0; i < layers.size(); ++i)
    if (layers[i].id == id) return i;
  return std::nullopt;
}

}  // namespace

Result<std::vector<QueryEntry>, std::string> read_query_entry_list(const json::Value& value) {
  return read_with<std::vector<QueryEntry>>(value, json::codec::list(json::codec::nested<QueryEntry>));
}

Result<std::vector<QueryRow>, std::string> read_query_row_list(const json::Value& value) {
  return read_with<std::vector<QueryRow>>(value, json::codec::list(json::codec::nested<QueryRow>));
}

Result<std::vector<QueryGroup>, std::string> read_query_group_list(const json::Value& value) {
  return read_with<std::vector<QueryGroup>>(value, json::codec::list(json::codec::nested<QueryGroup>));
}

Result<Query, std::string> read_query(const json::Value& value) {
  return read_with<Query>(value, json::codec::nested<Query>);
}

Result<std::vector<std::uint64_t>, std::string> layer_row_positions(std::span<const QueryRow> rows,
                                                                   std::span<const engine::LayerRecord> layers) {
  std::vector<std::uint64_t> positions;
  for (const QueryRow& row : rows) {
    // Rows of other kinds are skipped, so the result can be shorter than `rows`. With layers of
    // ids 5 and 7, the rows layer 7, group 3, layer 5 give positions 1, 0.
    if (row.kind != "layer") continue;
    const auto position = position_of(layers, row.id);
    if (!position) return fail(std::string(invalid_group_query_result));
    positions.push_back(*position);
  }
  return positions;
}

// Unlike the row version this skips nothing: the result has one position per id, repeated ids
// repeat their position, and an empty list succeeds with an empty result.
Result<std::vector<std::uint64_t>, std::string> layer_id_positions(std::span<const std::uint64_t> ids,
                                                                  std::span<const engine::LayerRecord> layers) {
  std::vector<std::uint64_t> positions;
  positions.reserve(ids.size());
  for (std::uint64_t id : ids) {
    const auto position = position_of(layers, id);
    if (!position) return fail(std::string(invalid_group_query_result));
    positions.push_back(*position);
  }
  return positions;
}

Result<std::vector<std::uint64_t>, std::string> read_layer_query_matches(const json::Value& answer,
                                                                        std::span<const engine::LayerRecord> layers) {
  const auto invalid = [] { return fail(std::string(invalid_layer_query_result)); };
  // Each key is tested before it is read, because the value is const and a lookup cannot add a
  // missing member.
  if (!answer.is_object() || !answer.contains("result") || !answer["result"].is_object()) return invalid();
  const json::Value& result = answer["result"];
  if (!result.contains("layers") || !result["layers"].is_array()) return invalid();
  std::vector<std::uint64_t> positions;
  for (const json::Value& entry : result["layers"]) {
    if (!entry.is_object() || !entry.contains("index") || !entry.contains("id")) return invalid();
    const json::Value& index = entry["index"];
    const json::Value& id = entry["id"];
    // A negative or fractional number is refused here, before the conversion to an unsigned
    // integer.
    if (!index.is_number_unsigned() || !id.is_number_unsigned()) return invalid();
    const std::uint64_t at = index.get<std::uint64_t>();
    // The range test comes first so that `layers[at]` stays in bounds. With layers of ids 5 and 7,
    // index 1 with id 7 gives position 1, while index 0 with id 7 fails the whole answer, as
    // happens when the list changed after the query.
    if (at >= layers.size() || layers[at].id != id.get<std::uint64_t>()) return invalid();
    positions.push_back(at);
  }
  return positions;
}

}  // namespace tavelu::desktop
