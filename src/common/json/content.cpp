#include "common/json/content.h"

#include "common/json/tree_reader.h"

namespace tavelu::json {

double Content::number() const {
  switch (kind) {
    case Kind::unsigned_integer: return static_cast<double>(unsigned_value);
    case Kind::negative_integer: return static_cast<double>(negative_value);
    default: return float_value;
  }
}

Content content_of(const Value& value) {
  Content out;
  switch (value.type()) {
    case Value::value_t::boolean:
      out.kind = Content::Kind::boolean;
      out.boolean = value.get<bool>();
      break;
    case Value::value_t::number_unsigned:
      out.kind = Content::Kind::unsigned_integer;
      out.unsigned_value = value.get<uint64_t>();
      break;
    case Value::value_t::number_integer: {
      const int64_t number = value.get<int64_t>();
      if (number < 0) {
        out.kind = Content::Kind::negative_integer;
        out.negative_value = number;
      } else {
        out.kind = Content::Kind::unsigned_integer;
        out.unsigned_value = static_cast<uint64_t>(number);
      }
      break;
    }
    case Value::value_t::number_float:
      out.kind = Content::Kind::floating;
      out.float_value = value.get<double>();
      break;
    case Value::value_t::string:
      out.kind = Content::Kind::string;
      out.text = *value.get_ptr<const Value::string_t*>();
      break;
    case Value::value_t::array:
      out.kind = Content::Kind::array;
      for (const Value& element : *value.get_ptr<const Value::array_t*>()) out.elements.push_back(content_of(element));
      break;
    case Value::value_t::object:
      out.kind = Content::Kind::object;
      for (const auto& [key, member] : *value.get_ptr<const Value::object_t*>()) {
        out.keys.push_back(key);
        out.elements.push_back(content_of(member));
      }
      break;
    default: break;
  }
  return out;
}

std::string found_name(const Content& value) {
  switch (value.kind) {
    case Content::Kind::boolean: return found_bool(value.boolean);
    case Content::Kind::unsigned_integer: return found_unsigned(value.unsigned_value);
    case Content::Kind::negative_integer: return found_negative(value.negative_value);
    case Content::Kind::floating: return found_float(value.float_value);
    case Content::Kind::string: return found_string(value.text);
    case Content::Kind::array: return found_sequence();
    case Content::Kind::object: return found_map();
    case Content::Kind::null: break;
  }
  return found_null();
}

namespace content {

bool fail(Error& error, std::string description) { return tree::fail(error, std::move(description)); }

bool read_bool(const Content& value, bool& out, Error& error) {
  if (value.kind != Content::Kind::boolean) return fail(error, invalid_type_fault(found_name(value), expect_boolean));
  out = value.boolean;
  return true;
}

bool read_string(const Content& value, std::string& out, Error& error) {
  if (value.kind != Content::Kind::string) return fail(error, invalid_type_fault(found_name(value), expect_string));
  out = value.text;
  return true;
}

bool read_unsigned(const Content& value, uint64_t& out, const UnsignedWidth& width, Error& error) {
  switch (value.kind) {
    case Content::Kind::unsigned_integer:
      if (value.unsigned_value > width.max)
        return fail(error, invalid_value_fault(found_unsigned(value.unsigned_value), width.name));
      out = value.unsigned_value;
      return true;
    case Content::Kind::negative_integer:
      return fail(error, invalid_value_fault(found_negative(value.negative_value), width.name));
    default: return fail(error, invalid_type_fault(found_name(value), width.name));
  }
}

bool read_f64(const Content& value, double& out, Error& error) {
  if (!value.is_number()) return fail(error, invalid_type_fault(found_name(value), expect_f64));
  out = value.number();
  return true;
}

bool read_f32(const Content& value, float& out, Error& error) {
  // Integers go to the nearest 32-bit float directly, not through a double.
  switch (value.kind) {
    case Content::Kind::unsigned_integer: out = static_cast<float>(value.unsigned_value); return true;
    case Content::Kind::negative_integer: out = static_cast<float>(value.negative_value); return true;
    case Content::Kind::floating: out = static_cast<float>(value.float_value); return true;
    default: return fail(error, invalid_type_fault(found_name(value), expect_f32));
  }
}

bool read_variant(const Content& value, size_t& index, std::span<const std::string_view> names, Error& error) {
  const std::string* name = nullptr;
  const Content* payload = nullptr;
  if (value.kind == Content::Kind::string) {
    name = &value.text;
  } else if (value.kind == Content::Kind::object) {
    if (value.elements.size() != 1) return fail(error, invalid_value_fault(found_map(), "map with a single key"));
    name = &value.keys[0];
    payload = &value.elements[0];
  } else {
    return fail(error, invalid_type_fault(found_name(value), "string or map"));
  }
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == *name) {
      if (payload != nullptr && payload->kind != Content::Kind::null)
        return fail(error, invalid_type_fault(found_name(*payload), expect_unit));
      index = i;
      return true;
    }
  }
  return fail(error, unknown_variant_fault(*name, names));
}

}  // namespace content
}  // namespace tavelu::json
