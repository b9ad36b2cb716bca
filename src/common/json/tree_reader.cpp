/*
 * Reads scalars and variants out of parsed values by reducing either node type, Value or Content,
 * to one detail::Scalar and handing it to the common functions in detail. The two overloads of a
 * reader differ only in the node they accept, so their rules and fault texts cannot drift apart.
 * Variants need one more step: the single key and its payload are taken out of an object before
 * the shared check runs.
 */
#include "common/json/tree_reader.h"

#include "common/json/detail/scalar.h"

namespace tavelu::json::tree {
namespace {

// Decides the variant once the caller has taken the node apart. single_key and payload matter only
// for an object with members equal to 1; otherwise callers pass an empty key and null. The order
// of the checks picks the fault: a number is a type fault, an object with two members a value
// fault.
bool read_variant_of(const detail::Scalar& value, std::string_view single_key, const detail::Scalar* payload,
                     size_t members, size_t& index, std::span<const std::string_view> names, Error& error) {
  if (value.kind == Content::Kind::string) return detail::match_variant(value.text, nullptr, index, names, error);
  if (value.kind != Content::Kind::object) return fail(error, invalid_type_fault(found_name(value), "string or map"));
  if (members != 1) return fail(error, invalid_value_fault(found_map(), "map with a single key"));
  return detail::match_variant(single_key, payload, index, names, error);
}

}  // namespace

bool fail(Error& error, std::string description) { return detail::fail(error, std::move(description)); }

bool is_null(const Value& value) { return value.is_null(); }
bool is_null(const Content& value) { return value.kind == Content::Kind::null; }

bool read_bool(const Value& value, bool& out, Error& error) {
  return detail::read_bool(detail::scalar_of(value), out, error);
}
bool read_bool(const Content& value, bool& out, Error& error) {
  return detail::read_bool(detail::scalar_of(value), out, error);
}

bool read_string(const Value& value, std::string& out, Error& error, std::string_view expected) {
  return detail::read_string(detail::scalar_of(value), out, error, expected);
}
bool read_string(const Content& value, std::string& out, Error& error, std::string_view expected) {
  return detail::read_string(detail::scalar_of(value), out, error, expected);
}

bool read_unsigned(const Value& value, uint64_t& out, const UnsignedWidth& width, Error& error) {
  return detail::read_unsigned(detail::scalar_of(value), out, width, error);
}
bool read_unsigned(const Content& value, uint64_t& out, const UnsignedWidth& width, Error& error) {
  return detail::read_unsigned(detail::scalar_of(value), out, width, error);
}

bool read_f64(const Value& value, double& out, Error& error) {
  return detail::read_f64(detail::scalar_of(value), out, error);
}
bool read_f64(const Content& value, double& out, Error& error) {
  return detail::read_f64(detail::scalar_of(value), out, error);
}

bool read_f32(const Value& value, float& out, Error& error) {
  return detail::read_f32(detail::scalar_of(value), out, error);
}
bool read_f32(const Content& value, float& out, Error& error) {
  return detail::read_f32(detail::scalar_of(value), out, error);
}

bool read_variant(const Value& value, size_t& index, std::span<const std::string_view> names, Error& error) {
  if (!value.is_object()) return read_variant_of(detail::scalar_of(value), {}, nullptr, 0, index, names, error);
  const auto& members = *value.get_ptr<const Value::object_t*>();
  // {} leaves here with a count of 0 and {"a":1,"b":2} with 2. Without this exit, begin() would be
  // dereferenced on an empty map.
  if (members.size() != 1) return read_variant_of(detail::scalar_of(value), {}, nullptr, members.size(), index, names, error);
  const detail::Scalar payload = detail::scalar_of(members.begin()->second);
  return read_variant_of(detail::scalar_of(value), members.begin()->first, &payload, 1, index, names, error);
}

bool read_variant(const Content& value, size_t& index, std::span<const std::string_view> names, Error& error) {
  // The kind is tested first so that a one-element array never reaches keys[0]. For arrays the
  // size passed on counts items, but the kind check refuses them before members is looked at.
  if (value.kind != Content::Kind::object || value.elements.size() != 1)
    return read_variant_of(detail::scalar_of(value), {}, nullptr, value.elements.size(), index, names, error);
  const detail::Scalar payload = detail::scalar_of(value.elements[0]);
  return read_variant_of(detail::scalar_of(value), value.keys[0], &payload, 1, index, names, error);
}

}  // namespace tavelu::json::tree
