#pragma once
// Building blocks of the published argument schemas. Every builder returns a
// new value owned by the caller; callers add or remove members freely.
//
// Bounds and defaults keep the number kind they are written in: an integral
// literal becomes a JSON integer (also for "type": "number"), a literal with a
// fraction a float. Clients compare the published text byte for byte, so 10
// and 10.0 are different schemas.

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

#include "common/json/json.h"

namespace tavelu::schema {

using json::Value;

inline constexpr std::uint64_t max_u32 = 4294967295;
// 2^53 - 1, the largest integer every JSON client reads exactly.
inline constexpr std::uint64_t max_exact_integer = 9007199254740991;

// A bound or default number in the kind it is written in.
struct Number {
  Value value;
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  Number(T number) : value(number) {}
  Number(double number) : value(number) {}
};

// The optional keywords of one schema, in the order they are usually listed.
struct Keywords {
  std::optional<Number> minimum = std::nullopt;
  std::optional<Number> maximum = std::nullopt;
  std::optional<std::uint64_t> min_length = std::nullopt;
  std::optional<std::uint64_t> max_length = std::nullopt;
  std::optional<std::uint64_t> min_items = std::nullopt;
  std::optional<std::uint64_t> max_items = std::nullopt;
  std::optional<Value> default_value = std::nullopt;
  std::string_view title = {};
  std::string_view description = {};
};

// {"type": ...} with the given keywords.
Value boolean(Keywords keywords = {});
Value string(Keywords keywords = {});
Value number(Keywords keywords = {});
Value integer(Keywords keywords = {});
// {"type": "object"} alone: any object.
Value any_object();
// {}: any JSON value.
Value any_value();
Value array(Value items, Keywords keywords = {});
// {"type": "string", "enum": names}.
Value string_enum(std::initializer_list<std::string_view> names, Keywords keywords = {});
Value string_enum_from(std::span<const std::string_view> names, Keywords keywords = {});
Value string_array(std::span<const std::string_view> names);

struct Property {
  std::string_view name;
  Value schema;
};
// The "properties" object; a later entry of the same name replaces an earlier one.
Value properties(std::initializer_list<Property> entries);

// The closed object schema: "type" "object", the properties, "required" in the
// given order (present when empty) and "additionalProperties" false.
Value object(Value properties, std::initializer_list<std::string_view> required);
// The same without a "required" member.
Value object_without_required(Value properties);
// The empty schema: closed, no properties, nothing required; admits only {}.
Value empty_object();

// Sets "description" (replacing one that is there) and returns the schema.
Value described(Value schema, std::string_view description);

// Shared argument schemas.
// {"type": "integer", "minimum": 1, "maximum": 4294967295}: a layer, group,
// adjustment, mask or preset identity.
Value identity();
// {"type": "integer", "minimum": 0, "maximum": 4294967295}: a parent group, 0 the root.
Value parent_identity();
// {"type": "integer", "minimum": 1}: the open document's identity.
Value document_identity();
// {"type": "integer", "minimum": 0}: a document revision.
Value document_revision();

}  // namespace tavelu::schema
