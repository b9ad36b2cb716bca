#include "common/json/tree_reader.h"

#include "common/json/detail/scalar.h"

namespace tavelu::json::tree {

bool fail(Error& error, std::string description) { return detail::fail(error, std::move(description)); }

bool read_bool(const Value& value, bool& out, Error& error) {
  return detail::read_bool(detail::scalar_of(value), out, error);
}

bool read_string(const Value& value, std::string& out, Error& error) {
  return detail::read_string(detail::scalar_of(value), out, error);
}

bool read_unsigned(const Value& value, uint64_t& out, const UnsignedWidth& width, Error& error) {
  return detail::read_unsigned(detail::scalar_of(value), out, width, error);
}

bool read_f64(const Value& value, double& out, Error& error) {
  return detail::read_f64(detail::scalar_of(value), out, error);
}

bool read_f32(const Value& value, float& out, Error& error) {
  return detail::read_f32(detail::scalar_of(value), out, error);
}

bool read_variant(const Value& value, size_t& index, std::span<const std::string_view> names, Error& error) {
  if (value.is_string())
    return detail::match_variant(*value.get_ptr<const Value::string_t*>(), nullptr, index, names, error);
  if (!value.is_object()) return fail(error, invalid_type_fault(found_name(value), "string or map"));
  const auto& members = *value.get_ptr<const Value::object_t*>();
  if (members.size() != 1) return fail(error, invalid_value_fault(found_map(), "map with a single key"));
  const detail::Scalar payload = detail::scalar_of(members.begin()->second);
  return detail::match_variant(members.begin()->first, &payload, index, names, error);
}

}  // namespace tavelu::json::tree
