#include "common/json/tree_reader.h"

namespace tavelu::json::tree {

bool fail(Error& error, std::string description) {
  error = Error{std::move(description), 0, 0};
  return false;
}

bool read_bool(const Value& value, bool& out, Error& error) {
  if (!value.is_boolean()) return fail(error, invalid_type_fault(found_name(value), expect_boolean));
  out = value.get<bool>();
  return true;
}

bool read_string(const Value& value, std::string& out, Error& error) {
  if (!value.is_string()) return fail(error, invalid_type_fault(found_name(value), expect_string));
  out = *value.get_ptr<const Value::string_t*>();
  return true;
}

bool read_unsigned(const Value& value, uint64_t& out, const UnsignedWidth& width, Error& error) {
  if (value.is_number_unsigned() || (value.is_number_integer() && value.get<int64_t>() >= 0)) {
    uint64_t v = value.is_number_unsigned() ? value.get<uint64_t>() : static_cast<uint64_t>(value.get<int64_t>());
    if (v > width.max) return fail(error, invalid_value_fault(found_unsigned(v), width.name));
    out = v;
    return true;
  }
  if (value.is_number_integer())
    return fail(error, invalid_value_fault(found_negative(value.get<int64_t>()), width.name));
  return fail(error, invalid_type_fault(found_name(value), width.name));
}

bool read_f64(const Value& value, double& out, Error& error) {
  if (!value.is_number()) return fail(error, invalid_type_fault(found_name(value), expect_f64));
  if (value.is_number_unsigned())
    out = static_cast<double>(value.get<uint64_t>());
  else if (value.is_number_integer())
    out = static_cast<double>(value.get<int64_t>());
  else
    out = value.get<double>();
  return true;
}

bool read_f32(const Value& value, float& out, Error& error) {
  if (!value.is_number()) return fail(error, invalid_type_fault(found_name(value), expect_f32));
  if (value.is_number_unsigned())
    out = static_cast<float>(value.get<uint64_t>());
  else if (value.is_number_integer())
    out = static_cast<float>(value.get<int64_t>());
  else
    out = static_cast<float>(value.get<double>());
  return true;
}

bool read_variant(const Value& value, size_t& index, std::span<const std::string_view> names, Error& error) {
  const Value::string_t* name = nullptr;
  const Value* payload = nullptr;
  if (value.is_string()) {
    name = value.get_ptr<const Value::string_t*>();
  } else if (value.is_object()) {
    const auto& members = *value.get_ptr<const Value::object_t*>();
    if (members.size() != 1) return fail(error, invalid_value_fault(found_map(), "map with a single key"));
    name = &members.begin()->first;
    payload = &members.begin()->second;
  } else {
    return fail(error, invalid_type_fault(found_name(value), "string or map"));
  }
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == *name) {
      if (payload != nullptr && !payload->is_null())
        return fail(error, invalid_type_fault(found_name(*payload), expect_unit));
      index = i;
      return true;
    }
  }
  return fail(error, unknown_variant_fault(*name, names));
}

}  // namespace tavelu::json::tree
