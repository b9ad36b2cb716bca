/*
 * Reads a JSON schema to choose a value's default, its kind of editor and its number range, and
 * converts between field numbers and JSON values. Schema lookups go through `member` and its typed
 * variants, so a missing key or one of the wrong type leads to a fallback instead of an exception.
 * The functions keep no state.
 */
#include "ui/widgets/schema_values.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "common/blend_mode_names.h"

namespace tavelu::ui {
namespace {

// The pointer leads into `schema` and lasts only as long as it does. A key holding JSON null gives
// a pointer to that null, not nullptr.
const json::Value* member(const json::Value& schema, const char* key) {
  if (!schema.is_object()) return nullptr;
  const auto at = schema.find(key);
  return at != schema.end() ? &*at : nullptr;
}

// The "type" text, or empty for no usable type.
std::string schema_type(const json::Value& schema) {
  const json::Value* type = member(schema, "type");
  return type != nullptr && type->is_string() ? type->get<std::string>() : std::string();
}

const json::Value* number_member(const json::Value& schema, const char* key) {
  const json::Value* value = member(schema, key);
  return value != nullptr && value->is_number() ? value : nullptr;
}

// 2^63 as a double: the first value past the signed 64-bit range.
constexpr double two_to_63 = 9223372036854775808.0;

// Casting a double outside the target's range is undefined, so the ends are caught first, and NaN
// before them because it fails every comparison. The upper test is `>=` since 2^63 itself does not
// fit, the lower one `<` since -2^63 does.
std::int64_t saturate_to_int64(double whole) {
  if (std::isnan(whole)) return 0;
  if (whole >= two_to_63) return std::numeric_limits<std::int64_t>::max();
  if (whole < -two_to_63) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(whole);
}

}  // namespace

json::Value default_value_from_schema(const json::Value& schema) {
  // An explicit default wins even when it is null, and is not checked against the enum or the
  // range.
  if (const json::Value* fallback = member(schema, "default")) return *fallback;
  if (const json::Value* choices = member(schema, "enum"); choices != nullptr && choices->is_array() && !choices->empty())
    return choices->front();
  if (!schema.is_object()) return nullptr;
  const std::string type = schema_type(schema);
  if (type == "string") return "";
  if (type == "object") return json::Value::object();
  if (type == "array") return json::Value::array();
  if (type == "boolean") return false;
  if (type == "integer" || type == "number") {
    const json::Value* minimum = number_member(schema, "minimum");
    double start = minimum != nullptr ? minimum->get<double>() : 0.0;
    // Starts at 0 where the bounds allow it, else at the bound nearest to it: -5 to 10 gives 0, a
    // minimum of 3 gives 3, a maximum of -2 gives -2.
    start = std::max(start, 0.0);
    if (const json::Value* maximum = number_member(schema, "maximum")) start = std::min(start, maximum->get<double>());
    if (type == "integer") return saturate_to_int64(std::trunc(start));
    return start;
  }
  return nullptr;
}

// Strings come without quotes, other values as JSON. The display names are read at the index of
// the matching JSON name, so both lists must keep the same order and length.
std::string json_value_to_display_text(const json::Value& value) {
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    const auto blend_names = blend_mode_json_names();
    for (std::size_t i = 0; i < blend_names.size(); ++i)
      if (blend_names[i] == text) return std::string(blend_mode_display_names()[i]);
    const auto filter_names = layer_filter_json_names();
    for (std::size_t i = 0; i < filter_names.size(); ++i)
      if (filter_names[i] == text) return std::string(layer_filter_display_names()[i]);
    return text;
  }
  return compact_json_text(value);
}

// An enum array wins over the type. A type given as a list, such as ["string", "null"], counts as
// no type and gets the JSON text editor.
SchemaEditorKind schema_editor_kind(const json::Value& schema) {
  if (const json::Value* choices = member(schema, "enum"); choices != nullptr && choices->is_array())
    return SchemaEditorKind::choice;
  const std::string type = schema_type(schema);
  if (type == "string") return SchemaEditorKind::text;
  if (type == "boolean") return SchemaEditorKind::check_box;
  if (type == "integer") return SchemaEditorKind::integer;
  if (type == "number") return SchemaEditorKind::number;
  return SchemaEditorKind::json_text;
}

NumberRange number_field_range(const json::Value& schema) {
  NumberRange range;
  if (const json::Value* minimum = number_member(schema, "minimum")) range.minimum = minimum->get<double>();
  if (const json::Value* maximum = number_member(schema, "maximum")) range.maximum = maximum->get<double>();
  return range;
}

double field_number(const json::Value& value) { return value.is_number() ? value.get<double>() : 0.0; }

// 2.5 becomes 3 and -2.5 becomes -3. The storage matters because the JSON value remembers whether
// an integer was signed; -0.4 rounds to 0 and so counts as not negative.
json::Value integer_from_field(double number, IntegerStorage storage) {
  // std::round takes halves away from zero.
  const std::int64_t whole = saturate_to_int64(std::round(number));
  if (storage == IntegerStorage::unsigned_when_not_negative && whole >= 0)
    return static_cast<std::uint64_t>(whole);
  return whole;
}

json::Value number_from_field(double number) {
  // JSON has no notation for NaN or infinity, so null stands in.
  if (!std::isfinite(number)) return nullptr;
  return number;
}

std::string compact_json_text(const json::Value& value) {
  if (auto text = json::to_text(value)) return std::move(*text);
  // Reached when to_text gives no text: the `replace` handler puts U+FFFD in place of invalid
  // UTF-8, where the default one would throw. The text may then differ from the stored string.
  return value.dump(-1, ' ', false, json::Value::error_handler_t::replace);
}

}  // namespace tavelu::ui
