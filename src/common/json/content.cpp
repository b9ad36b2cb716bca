/*
 * Converts between value trees and buffered content by recursion, one call level for each level of
 * nesting. Scalars of a tree pass through detail::scalar_of, so both carriers share one
 * classification of kinds. An object's keys and elements run in parallel, and the way back to a
 * tree relies on their equal length.
 */
#include "common/json/content.h"

#include "common/json/detail/scalar.h"

namespace tavelu::json {

double Content::number() const {
  switch (kind) {
    case Kind::unsigned_integer: return static_cast<double>(unsigned_value);
    case Kind::negative_integer: return static_cast<double>(negative_value);
    // Kinds that are not numbers end here too and give whatever float_value holds, 0.0 by default.
    default: return float_value;
  }
}

Content content_of(const Value& value) {
  const detail::Scalar scalar = detail::scalar_of(value);
  Content out;
  out.kind = scalar.kind;
  out.boolean = scalar.boolean;
  out.unsigned_value = scalar.unsigned_value;
  out.negative_value = scalar.negative_value;
  out.float_value = scalar.float_value;
  out.text = scalar.text;
  if (value.is_array()) {
    for (const Value& element : *value.get_ptr<const Value::array_t*>()) out.elements.push_back(content_of(element));
  } else if (value.is_object()) {
    for (const auto& [key, member] : *value.get_ptr<const Value::object_t*>()) {
      out.keys.push_back(key);
      out.elements.push_back(content_of(member));
    }
  }
  return out;
}

Value value_of(const Content& content) {
  switch (content.kind) {
    case Content::Kind::null: return nullptr;
    case Content::Kind::boolean: return content.boolean;
    case Content::Kind::unsigned_integer: return content.unsigned_value;
    case Content::Kind::negative_integer: return content.negative_value;
    // Only the 64-bit value goes into the tree; digits kept in text are dropped.
    case Content::Kind::floating: return content.float_value;
    case Content::Kind::string: return content.text;
    case Content::Kind::array: {
      Value out = Value::array();
      for (const Content& element : content.elements) out.push_back(value_of(element));
      return out;
    }
    case Content::Kind::object: {
      Value out = Value::object();
      // Assigning through the key makes a later duplicate overwrite the earlier one: keys a, a
      // with 1, 2 leave a = 2.
      for (size_t i = 0; i < content.elements.size(); ++i) out[content.keys[i]] = value_of(content.elements[i]);
      return out;
    }
  }
  return nullptr;
}

std::string found_name(const Content& value) { return detail::found_name(detail::scalar_of(value)); }

}  // namespace tavelu::json
