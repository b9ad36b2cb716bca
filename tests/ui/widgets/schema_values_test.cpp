/*
 * Checks, without any interface, how a JSON schema turns into a default value, an editor kind and
 * a number range, and how values turn into display text and field numbers into stored JSON. Most
 * tests are tables whose rows hold JSON as text, which is parsed on the spot and printed when a
 * row fails. Whether a number is stored as an integer or a float is checked apart from its value,
 * since callers depend on both.
 */
#include "ui/widgets/schema_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace tavelu::ui {
namespace {

// A row with bad JSON is recorded as a failure and yields a default value, so the rows after it
// still run.
json::Value parsed(std::string_view text) {
  auto value = json::parse(text);
  EXPECT_TRUE(value.ok()) << text;
  return value.ok() ? std::move(*value) : json::Value();
}

// What a row demands of the number's storage; `other` demands nothing beyond equality.
enum class Kind { integer, number, other };

TEST(DefaultValueFromSchema, FirstMatchingRuleAndTheKindOfNumber) {
  struct Case {
    const char* schema;
    const char* expected;
    Kind kind;
  };
  // An explicit default comes first, even a null one, then the first entry of a non-empty enum
  // array, then the type. Numbers start from zero and move to the nearest bound: -10 to -3 gives
  // -3. For an integer the bound 3.7 becomes 3 and 1e30 becomes the largest 64-bit integer. A
  // bound that is not a number is ignored, and a type given as a list gives null.
  const Case cases[] = {
      {R"({"type": "integer", "minimum": -5, "maximum": 10})", "0", Kind::integer},
      {R"({"type": "number", "minimum": 2.5})", "2.5", Kind::number},
      {R"({"type": "integer", "minimum": -10, "maximum": -3})", "-3", Kind::integer},
      {R"({"type": "integer", "minimum": 3.7})", "3", Kind::integer},
      {R"({"enum": ["b", "c"], "default": "c"})", R"("c")", Kind::other},
      {R"({"type": ["string", "null"]})", "null", Kind::other},
      {R"({"type": "number"})", "0.0", Kind::number},
      {R"({"type": "number", "maximum": -0.5})", "-0.5", Kind::number},
      {R"({"type": "integer", "minimum": 1e30})", "9223372036854775807", Kind::integer},
      {R"({"type": "integer", "minimum": "7"})", "0", Kind::integer},
      {R"({"default": null, "type": "string"})", "null", Kind::other},
      {R"({"enum": ["x", 2], "type": "integer"})", R"("x")", Kind::other},
      {R"({"enum": [], "type": "boolean"})", "false", Kind::other},
      {R"({"enum": "x", "type": "array"})", "[]", Kind::other},
      {R"({"type": "object"})", "{}", Kind::other},
      {R"({"type": "string"})", R"("")", Kind::other},
      {R"({"type": "image"})", "null", Kind::other},
      {R"({})", "null", Kind::other},
      {R"("string")", "null", Kind::other},
  };
  for (const Case& c : cases) {
    const json::Value value = default_value_from_schema(parsed(c.schema));
    EXPECT_EQ(value, parsed(c.expected)) << c.schema;
    // An expected "0" and "0.0" may compare equal as numbers, so the storage is asked for
    // directly.
    if (c.kind == Kind::integer) {
      EXPECT_TRUE(value.is_number_integer()) << c.schema;
    }
    if (c.kind == Kind::number) {
      EXPECT_TRUE(value.is_number_float()) << c.schema;
    }
  }
}

TEST(JsonValueToDisplayText, NamesTextsAndCompactJson) {
  struct Case {
    const char* value;
    const char* text;
  };
  // Known lower-case names get a title, which need not resemble them, as "add" shows. Other
  // strings come back unchanged and without quotes, so "two words" stays as it is. Everything else
  // is compact JSON with object keys in sorted order: "a" comes before "k" although it was written
  // second.
  const Case cases[] = {
      {R"("normal")", "Normal"},
      {R"("add")", "Linear Dodge"},
      {R"("color_burn")", "Color Burn"},
      {R"("luminosity")", "Luminosity"},
      {R"("saturation")", "Saturation"},
      {R"("invert")", "Invert"},
      {R"("grayscale")", "Grayscale"},
      {R"("Normal")", "Normal"},
      {R"("two words")", "two words"},
      {R"("")", ""},
      {"3", "3"},
      {"-4", "-4"},
      {"2.5", "2.5"},
      {"true", "true"},
      {"null", "null"},
      {R"(["a", 1])", R"(["a",1])"},
      {R"({"k": 1, "a": [true, null]})", R"({"a":[true,null],"k":1})"},
  };
  for (const Case& c : cases) EXPECT_EQ(json_value_to_display_text(parsed(c.value)), c.text) << c.value;
}

TEST(SchemaEditorKind, EnumFirstThenTheTypeTextElseJsonText) {
  struct Case {
    const char* schema;
    SchemaEditorKind kind;
  };
  // An enum counts only as an array, but then even an empty one wins over the type. The type must
  // be a single string: `["integer"]` falls through to JSON text, as does a schema that is not an
  // object.
  const Case cases[] = {
      {R"({"enum": [1, 2], "type": "string"})", SchemaEditorKind::choice},
      {R"({"enum": []})", SchemaEditorKind::choice},
      {R"({"enum": "a", "type": "boolean"})", SchemaEditorKind::check_box},
      {R"({"type": "string"})", SchemaEditorKind::text},
      {R"({"type": "integer"})", SchemaEditorKind::integer},
      {R"({"type": "number"})", SchemaEditorKind::number},
      {R"({"type": "object"})", SchemaEditorKind::json_text},
      {R"({"type": "array"})", SchemaEditorKind::json_text},
      {R"({"type": ["integer"]})", SchemaEditorKind::json_text},
      {R"({"type": "any"})", SchemaEditorKind::json_text},
      {R"({})", SchemaEditorKind::json_text},
      {R"([1, 2])", SchemaEditorKind::json_text},
  };
  for (const Case& c : cases) EXPECT_EQ(schema_editor_kind(parsed(c.schema)), c.kind) << c.schema;
}

TEST(NumericFields, RangesAndTheNumbersTheyShow) {
  EXPECT_EQ(number_field_range(parsed(R"({"type": "integer", "minimum": 1, "maximum": 8})")), (NumberRange{1, 8}));
  EXPECT_EQ(number_field_range(parsed(R"({"type": "number"})")), (NumberRange{-1e12, 1e12}));
  // Each bound falls back by itself: the textual minimum is ignored and becomes -1e12, while the
  // maximum of 0.5 stays.
  EXPECT_EQ(number_field_range(parsed(R"({"minimum": "1", "maximum": 0.5})")), (NumberRange{-1e12, 0.5}));
  EXPECT_EQ(field_number(parsed("7")), 7.0);
  EXPECT_EQ(field_number(parsed("-2.25")), -2.25);
  // Digits inside a string are not converted; whatever is not a number shows as zero.
  EXPECT_EQ(field_number(parsed(R"("7")")), 0.0);
  EXPECT_EQ(field_number(parsed("null")), 0.0);
}

TEST(NumericFields, IntegersRoundHalfAwayFromZeroAndSaturate) {
  constexpr auto max = std::numeric_limits<std::int64_t>::max();
  constexpr auto min = std::numeric_limits<std::int64_t>::min();
  struct Case {
    double number;
    std::int64_t whole;
  };
  // 9223372036854775808.0 is 2^63, one more than the largest 64-bit integer, and converting it
  // directly would be undefined in C++. It has to be caught before the conversion, as does NaN,
  // which becomes 0.
  const Case cases[] = {
      {4.6, 5}, {4.4, 4}, {2.5, 3}, {-2.5, -3}, {-0.4, 0}, {0.5, 1}, {-0.5, -1},
      {1e30, max}, {-1e30, min}, {9223372036854775808.0, max}, {std::nan(""), 0},
  };
  for (const Case& c : cases) {
    const json::Value signed_value = integer_from_field(c.number, IntegerStorage::signed_integer);
    EXPECT_TRUE(signed_value.is_number_integer() && !signed_value.is_number_unsigned()) << c.number;
    EXPECT_EQ(signed_value.get<std::int64_t>(), c.whole) << c.number;
    const json::Value kind_value = integer_from_field(c.number, IntegerStorage::unsigned_when_not_negative);
    // The rounded number decides, not the typed one: -0.4 becomes 0 and is therefore stored
    // unsigned.
    EXPECT_EQ(kind_value.is_number_unsigned(), c.whole >= 0) << c.number;
    EXPECT_EQ(kind_value, json::Value(c.whole)) << c.number;
  }
}

TEST(NumericFields, NumbersStayFloatsAndNonFiniteIsNull) {
  const json::Value tenth = number_from_field(0.1);
  ASSERT_TRUE(tenth.is_number_float());
  EXPECT_EQ(tenth.get<double>(), 0.1);
  // JSON has no notation for infinity or NaN, so null takes their place.
  EXPECT_TRUE(number_from_field(std::numeric_limits<double>::infinity()).is_null());
  EXPECT_TRUE(number_from_field(std::nan("")).is_null());
}

}  // namespace
}  // namespace tavelu::ui
