#pragma once
// JSON values described by JSON schemas, without drawing: the value a new
// parameter starts with, the short text a value is shown as, which widget
// edits a value of a schema, and how a number typed into a numeric field
// becomes a JSON value. Only these keys of a schema are read: "default",
// "enum", "type", "minimum", "maximum".

#include <string>

#include "common/json/json.h"

namespace tavelu::ui {

// The first of: the schema's "default"; the first element of a non-empty
// "enum" array; by a "type" text ("" , {}, [], false, a number from
// "minimum" raised to at least 0 and lowered to "maximum", null for another
// type); null.
json::Value default_value_from_schema(const json::Value& schema);

// A blend-mode or layer-filter JSON name gives its English display name,
// another text the text itself, any other value its compact JSON text.
std::string json_value_to_display_text(const json::Value& value);

// The widget that edits a value, first match: an "enum" array, then the
// "type" text; anything else is edited as JSON text.
enum class SchemaEditorKind { choice, text, check_box, integer, number, json_text };
SchemaEditorKind schema_editor_kind(const json::Value& schema);

// The range of a numeric field: "minimum" and "maximum" when they are
// numbers, else -10^12 and 10^12.
struct NumberRange {
  double minimum = -1e12;
  double maximum = 1e12;
  bool operator==(const NumberRange&) const = default;
};
NumberRange number_field_range(const json::Value& schema);

// The number a numeric field shows for a value: the value when it is a
// number, else 0.
double field_number(const json::Value& value);

// How an integer field writes its whole number: always as a signed JSON
// integer, or as an unsigned one when it is not negative.
enum class IntegerStorage { signed_integer, unsigned_when_not_negative };

// A field's number as a JSON integer: rounded half away from zero,
// saturated to the signed 64-bit range, not-a-number as 0.
json::Value integer_from_field(double number, IntegerStorage storage);
// A field's number as a JSON float, or null when it is not finite.
json::Value number_from_field(double number);

// The compact JSON text of a value (strings that are not UTF-8 keep their
// valid parts).
std::string compact_json_text(const json::Value& value);

}  // namespace tavelu::ui
