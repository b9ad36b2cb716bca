#include "common/schema_validation.h"

#include <cmath>
#include <cstdint>
#include <optional>

namespace tavelu {

namespace {

using json::Value;

// Value keeps object members in a std::map ordered by std::less on
// std::string, which compares like memcmp: ascending byte order.
static_assert(std::is_same_v<Value::object_t::key_compare, std::less<>> ||
              std::is_same_v<Value::object_t::key_compare, std::less<std::string>>);

using Outcome = Result<void, std::string>;

Outcome violation(std::string_view path, std::string_view what) {
  std::string message;
  message.reserve(path.size() + what.size());
  message.append(path).append(what);
  return fail(std::move(message));
}

const Value* keyword(const Value& schema, std::string_view name) {
  const auto found = schema.find(name);
  return found == schema.end() ? nullptr : &*found;
}

// A keyword given as an unsigned integer; anything else is ignored.
std::optional<std::uint64_t> unsigned_keyword(const Value& schema, std::string_view name) {
  const Value* found = keyword(schema, name);
  if (found == nullptr) return std::nullopt;
  if (found->is_number_unsigned()) return found->get<std::uint64_t>();
  if (found->is_number_integer() && found->get<std::int64_t>() >= 0)
    return static_cast<std::uint64_t>(found->get<std::int64_t>());
  return std::nullopt;
}

std::optional<double> numeric_keyword(const Value& schema, std::string_view name) {
  const Value* found = keyword(schema, name);
  if (found == nullptr || !found->is_number()) return std::nullopt;
  return found->get<double>();
}

bool satisfies_type(const Value& value, std::string_view type) {
  if (type == "boolean") return value.is_boolean();
  if (type == "integer") {
    if (!value.is_number()) return false;
    const double number = value.get<double>();
    return std::isfinite(number) && std::trunc(number) == number;
  }
  if (type == "number") return value.is_number() && std::isfinite(value.get<double>());
  if (type == "string") return value.is_string();
  if (type == "object") return value.is_object();
  if (type == "array") return value.is_array();
  return false;
}

// Unicode scalar values of valid UTF-8: every byte that does not continue a sequence.
std::uint64_t scalar_count(const std::string& text) {
  std::uint64_t count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

Outcome validate(const Value& schema, const Value& value, const std::string& path);

Outcome validate_string(const Value& schema, const std::string& text, const std::string& path) {
  // Scalar values never outnumber bytes, so the count is only needed when the
  // byte length alone does not settle a bound.
  std::optional<std::uint64_t> length;
  auto scalars = [&] {
    if (!length) length = scalar_count(text);
    return *length;
  };
  if (const auto minimum = unsigned_keyword(schema, "minLength")) {
    if (text.size() < *minimum || scalars() < *minimum) return violation(path, " string is too short");
  }
  if (const auto maximum = unsigned_keyword(schema, "maxLength")) {
    if (text.size() > *maximum && scalars() > *maximum) return violation(path, " string is too long");
  }
  return {};
}

Outcome validate_array(const Value& schema, const Value& array, const std::string& path) {
  const auto minimum = unsigned_keyword(schema, "minItems");
  const auto maximum = unsigned_keyword(schema, "maxItems");
  if ((minimum && *minimum > array.size()) || (maximum && *maximum < array.size()))
    return violation(path, " array length is out of range");
  const Value* items = keyword(schema, "items");
  if (items == nullptr) return {};
  for (std::size_t index = 0; index < array.size(); ++index) {
    TAVELU_TRY(validate(*items, array[index], path + "[" + std::to_string(index) + "]"));
  }
  return {};
}

Outcome validate_object(const Value& schema, const Value& object, const std::string& path) {
  if (const Value* required = keyword(schema, "required"); required && required->is_array()) {
    for (const Value& name : *required) {
      if (name.is_string() && !object.contains(name.get_ref<const std::string&>()))
        return violation(path, " is missing " + name.get<std::string>());
    }
  }
  const Value* properties = keyword(schema, "properties");
  if (properties != nullptr && !properties->is_object()) properties = nullptr;
  const Value* additional = keyword(schema, "additionalProperties");
  const bool closed = additional != nullptr && additional->is_boolean() && !additional->get<bool>();
  for (const auto& [name, member] : object.items()) {
    if (properties != nullptr) {
      if (const auto described = properties->find(name); described != properties->end()) {
        TAVELU_TRY(validate(*described, member, path + "." + name));
        continue;
      }
    }
    if (closed) return violation(path, " has unknown field: " + name);
  }
  return {};
}

Outcome validate(const Value& schema, const Value& value, const std::string& path) {
  if (!schema.is_object()) return {};
  if (const Value* type = keyword(schema, "type"); type && type->is_string()) {
    const std::string& name = type->get_ref<const std::string&>();
    if (!satisfies_type(value, name)) return violation(path, " requires " + name);
  }
  if (const Value* allowed = keyword(schema, "enum"); allowed && allowed->is_array()) {
    bool found = false;
    for (const Value& candidate : *allowed) {
      if (candidate == value) {
        found = true;
        break;
      }
    }
    if (!found) return violation(path, " is not an allowed value");
  }
  switch (value.type()) {
    case Value::value_t::number_integer:
    case Value::value_t::number_unsigned:
    case Value::value_t::number_float: {
      const double number = value.get<double>();
      const auto minimum = numeric_keyword(schema, "minimum");
      const auto maximum = numeric_keyword(schema, "maximum");
      if ((minimum && *minimum > number) || (maximum && *maximum < number))
        return violation(path, " is out of range");
      return {};
    }
    case Value::value_t::string:
      return validate_string(schema, value.get_ref<const std::string&>(), path);
    case Value::value_t::array:
      return validate_array(schema, value, path);
    case Value::value_t::object:
      return validate_object(schema, value, path);
    default:
      return {};
  }
}

}  // namespace

Result<void, std::string> validate_json_value(const json::Value& schema,
                                              const json::Value& value,
                                              std::string_view path) {
  return validate(schema, value, std::string(path));
}

}  // namespace tavelu
