/*
 * Reads and writes stored transforms and the owner scopes they may carry. A scope is held in fixed
 * arrays with counts, so it passes through a record of vectors that the field table can describe,
 * and is converted back after reading. Limits are enforced in layers: each id as it is read, the
 * scope as a whole, then the entire transform. The order of the definitions matters: the scope's
 * form precedes the codec that nests it, and that codec precedes the transform's table.
 */
#include "engine/forms/stored_transform.h"

#include <array>
#include <cstdint>
#include <vector>

#include "engine/document/record_checks.h"
#include "engine/forms/detail/definitions.h"

namespace tavelu::engine {
namespace {

// Both tables are indexed by enumerator value, so "owners" stands for target 3 and "bilinear" for
// method 1.
constexpr std::array<std::string_view, 4> target_names = {"layer", "selection", "selection_mask", "owners"};
constexpr std::array<std::string_view, 2> method_names = {"nearest", "bilinear"};
constexpr std::string_view owner_ids_expectation = "at most sixteen unique positive stable IDs";
constexpr std::string_view owner_ids_message = "Invalid or oversized captured owner IDs";

// The owner scope as it stands in JSON: a version, and id lists that hold
// at most sixteen ids once read.
struct OwnerScopeRecord {
  // Starts at 1 so that a record built for writing carries the version that the check below
  // accepts.
  std::uint32_t version = 1;
  std::vector<std::uint64_t> layer_ids;
  std::vector<std::uint64_t> mask_ids;
  std::optional<std::uint64_t> mask_owner_layer_id;
};

// Each id is checked as it is read: 1..4294967295, not seen before in the
// list, and not a seventeenth.
struct OwnerIdsCodec {
  // The list passed in holds the ids admitted so far. With 3 and 7 held, another 3 is refused;
  // with sixteen held, any id is. 4294967296 fits the 64-bit read but is refused here. Comparing
  // with each earlier id is cheap, as there are at most sixteen.
  static bool admit(const std::vector<std::uint64_t>& ids, std::uint64_t id) {
    if (ids.size() >= 16 || id == 0 || id > 4294967295u) return false;
    for (std::uint64_t earlier : ids)
      if (earlier == id) return false;
    return true;
  }
  template <typename E>
  bool write(E& emitter, const std::vector<std::uint64_t>& ids) const {
    return json::codec::list(json::codec::u64).write(emitter, ids);
  }
  bool read(json::TextReader& reader, std::vector<std::uint64_t>& out) const {
    std::vector<std::uint64_t> ids;
    // Sixteen is the most that can be admitted, so the vector never has to grow while reading.
    ids.reserve(16);
    // The callback runs for each element and checks the id before storing it, so an overlong list
    // is refused at its seventeenth id instead of being collected first. The output is replaced
    // only when the whole list has passed.
    const bool ok = reader.read_list(
        [&] {
          std::uint64_t id = 0;
          if (!reader.read_unsigned(id, json::kU64)) return false;
          if (!admit(ids, id)) return reader.fail(std::string(owner_ids_message));
          ids.push_back(id);
          return true;
        },
        owner_ids_expectation);
    if (!ok) return false;
    out = std::move(ids);
    return true;
  }
  // The same reading over a parsed tree, sharing the admission test and both texts with the text
  // reader.
  template <typename Node>
  bool read(const Node& node, std::vector<std::uint64_t>& out, json::Error& error) const {
    std::vector<std::uint64_t> ids;
    ids.reserve(16);
    const bool ok = json::tree::read_list(
        node, error,
        [&](const Node& element) {
          std::uint64_t id = 0;
          if (!json::tree::read_unsigned(element, id, json::kU64, error)) return false;
          if (!admit(ids, id)) return json::tree::fail(error, std::string(owner_ids_message));
          ids.push_back(id);
          return true;
        },
        owner_ids_expectation);
    if (!ok) return false;
    out = std::move(ids);
    return true;
  }
};

// Copies only the entries in use: with a layer count of 2, the first two layer ids are taken and
// the rest of the array is ignored. The counts must therefore not exceed the arrays.
OwnerScopeRecord record_of(const StoredOwnerScope& scope) {
  OwnerScopeRecord record;
  record.layer_ids.assign(scope.layer_ids.begin(), scope.layer_ids.begin() + scope.layer_count);
  record.mask_ids.assign(scope.mask_ids.begin(), scope.mask_ids.begin() + scope.mask_count);
  record.mask_owner_layer_id = scope.mask_owner_layer_id;
  return record;
}

// The copies into the fixed arrays do not test for room, so callers must have bounded the lists
// first; that bound also keeps the narrowing of the sizes to eight bits lossless. The version is
// not carried over, since only version 1 gets this far.
StoredOwnerScope scope_of(const OwnerScopeRecord& record) {
  StoredOwnerScope scope;
  std::copy(record.layer_ids.begin(), record.layer_ids.end(), scope.layer_ids.begin());
  scope.layer_count = static_cast<std::uint8_t>(record.layer_ids.size());
  std::copy(record.mask_ids.begin(), record.mask_ids.end(), scope.mask_ids.begin());
  scope.mask_count = static_cast<std::uint8_t>(record.mask_ids.size());
  scope.mask_owner_layer_id = record.mask_owner_layer_id;
  return scope;
}

}  // namespace
}  // namespace tavelu::engine

namespace tavelu::json {
using engine::OwnerScopeRecord;
using engine::StoredTransform;

template <>
struct Form<OwnerScopeRecord> {
  static constexpr std::string_view name = "StoredOwnerScope";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  static constexpr auto fields = std::tuple{
      field("version", &OwnerScopeRecord::version, codec::u32),
      field("layer_ids", &OwnerScopeRecord::layer_ids, engine::OwnerIdsCodec{}),
      field("mask_ids", &OwnerScopeRecord::mask_ids, engine::OwnerIdsCodec{}),
      field("mask_owner_layer_id", &OwnerScopeRecord::mask_owner_layer_id, codec::optional(codec::u64),
            FieldRule::defaulted, Omit::when_default)};
  // The order of the tests matters: the version comes first, so that an unsupported one is
  // reported as such, and the sizes have to be bounded before the conversion in the last step
  // copies the lists into fixed arrays.
  static Result<void, std::string> check(const OwnerScopeRecord& record) {
    if (record.version != 1) return fail(std::string("Unsupported owner transform scope version"));
    if (record.layer_ids.size() > 16 || record.mask_ids.size() > 16)
      return fail(std::string("Owner transform scope exceeds sixteen raster or mask IDs"));
    // The shared validator takes the stored type, so the record is converted for it here; the
    // codec below converts once more for its result.
    return engine::validate_owner_scope(engine::scope_of(record));
  }
};

}  // namespace tavelu::json

namespace tavelu::engine {
namespace {

// The scope through its JSON record; version 1 is always written.
struct OwnerScopeCodec {
  // Each direction converts between scope and record, so the field names and rules stay in the
  // record's form alone.
  template <typename E>
  bool write(E& emitter, const StoredOwnerScope& scope) const {
    return json::codec::nested<OwnerScopeRecord>.write(emitter, record_of(scope));
  }
  bool read(json::TextReader& reader, StoredOwnerScope& out) const {
    OwnerScopeRecord record;
    if (!json::codec::nested<OwnerScopeRecord>.read(reader, record)) return false;
    // Reached only when the record was read without a fault, so a refused scope leaves the output
    // as it was.
    out = scope_of(record);
    return true;
  }
  template <typename Node>
  bool read(const Node& node, StoredOwnerScope& out, json::Error& error) const {
    OwnerScopeRecord record;
    if (!json::codec::nested<OwnerScopeRecord>.read(node, record, error)) return false;
    out = scope_of(record);
    return true;
  }
};

}  // namespace
}  // namespace tavelu::engine

namespace tavelu::json {

template <>
struct Form<StoredTransform> {
  static constexpr std::string_view name = "Stored";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  // "matrix", "target" and "method" are required. A transform without "denominator" reads with the
  // default 0, 0, 1, and one without "owners" has no owner scope.
  static constexpr auto fields = std::tuple{
      field("matrix", &StoredTransform::matrix, codec::fixed_array<6>(codec::f64, "an array of length 6")),
      // Left out when exactly 0, 0, 1 (-0 counts as 0).
      field("denominator", &StoredTransform::denominator, codec::fixed_array<3>(codec::f64, "an array of length 3"),
            FieldRule::defaulted, Omit::when_default),
      field("target", &StoredTransform::target, codec::enumeration<StoredTransform::Target>(engine::target_names)),
      field("method", &StoredTransform::method, codec::enumeration<StoredTransform::Method>(engine::method_names)),
      field("owners", &StoredTransform::owners, codec::optional(engine::OwnerScopeCodec{}), FieldRule::defaulted,
            Omit::when_default)};
  // Judges the transform as a whole, which the field codecs cannot do, as each of them sees one
  // value.
  static Result<void, std::string> check(const StoredTransform& transform) {
    return engine::validate_stored_transform(transform);
  }
};

}  // namespace tavelu::json

namespace tavelu::engine {

// The optional variants wrap the same codecs, so a transform or scope obeys the same rules whether
// it stands alone or may be null.
TAVELU_FORM_DEFINITIONS(StoredTransform, json::codec::nested<StoredTransform>)
TAVELU_FORM_DEFINITIONS(OptionalStoredTransform, json::codec::optional(json::codec::nested<StoredTransform>))
TAVELU_FORM_DEFINITIONS(StoredOwnerScope, OwnerScopeCodec{})
TAVELU_FORM_DEFINITIONS(OptionalOwnerScope, json::codec::optional(OwnerScopeCodec{}))

}  // namespace tavelu::engine
