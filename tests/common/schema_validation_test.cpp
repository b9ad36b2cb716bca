/*
 * Runs small JSON schemas against values and compares both the verdict and the exact refusal text
 * with what is expected. Most tests are tables of rows handed to one checker, which parses the
 * texts and asks two implementations: the function that reads the schema on the spot, and an
 * object compiled from that schema. A change to one form that the other lacks therefore fails
 * here. Values that JSON text cannot express are built directly in memory, and a fixture file with
 * one JSON object per line adds cases where only the verdict is prescribed. The tests share no
 * state, so they can run in any order.
 */
#include "common/schema_validation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>

namespace tavelu {
namespace {

using Value = json::Value;

// One row of a table. The schema and value are JSON source text, not the values themselves, so a
// string value carries its own quotes: "\"3\"" is the string 3, while "3" is the number.
struct Case {
  const char* name;
  const char* schema;
  const char* value;
  // Compared as a whole, so it must begin with the path given to check, which is "args" unless the
  // caller passes another.
  const char* message;  // nullptr: the value is accepted
};

// Each case through both forms: the schema read on every call, and compiled once.
void check(const Case& c, std::string_view path = "args") {
  // The texts are parsed once and both forms get the same two values, so a difference between them
  // cannot come from parsing.
  const Value schema = Value::parse(c.schema);
  const Value value = Value::parse(c.value);
  const CompiledSchema compiled(schema);
  // The form that reads the schema runs first, then the compiled one. The suffix in the failure
  // text tells which of them disagreed.
  for (const bool use_compiled : {false, true}) {
    const auto outcome = use_compiled ? compiled.validate(value, path) : validate_json_value(schema, value, path);
    const char* form = use_compiled ? " (compiled)" : "";
    if (c.message == nullptr) {
      // The streamed part runs only when the expectation fails, so error() is not read from an
      // accepted outcome.
      EXPECT_TRUE(outcome.ok()) << c.name << form << ": " << outcome.error();
    } else {
      // This has to be fatal because error() is read next. It leaves check only: the compiled pass
      // of this row is skipped, but the caller's loop goes on with the next row.
      ASSERT_FALSE(outcome.ok()) << c.name << form;
      EXPECT_EQ(outcome.error(), c.message) << c.name << form;
    }
  }
}

// Being an integer depends on the value and not on the spelling, so 3.0 passes and 3.5 does not. A
// type name without support refuses even the value it seems to describe: "null" refuses null and
// "float" refuses 1.5, each name being copied into the message. A type keyword that is not a
// string, or a schema that is not an object, tests nothing.
TEST(SchemaValidation, Types) {
  const Case cases[] = {
      {"integer", R"({"type":"integer"})", "3", nullptr},
      {"integral float is an integer", R"({"type":"integer"})", "3.0", nullptr},
      {"negative integer", R"({"type":"integer"})", "-40", nullptr},
      {"fraction is no integer", R"({"type":"integer"})", "3.5", "args requires integer"},
      {"string is no integer", R"({"type":"integer"})", "\"3\"", "args requires integer"},
      {"number takes floats", R"({"type":"number"})", "1e308", nullptr},
      {"number takes integers", R"({"type":"number"})", "18446744073709551615", nullptr},
      {"boolean is no number", R"({"type":"number"})", "true", "args requires number"},
      {"boolean", R"({"type":"boolean"})", "false", nullptr},
      {"zero is no boolean", R"({"type":"boolean"})", "0", "args requires boolean"},
      {"string", R"({"type":"string"})", "\"\"", nullptr},
      {"object", R"({"type":"object"})", "{}", nullptr},
      {"array is no object", R"({"type":"object"})", "[]", "args requires object"},
      {"array", R"({"type":"array"})", "[]", nullptr},
      {"null is no array", R"({"type":"array"})", "null", "args requires array"},
      {"no null type", R"({"type":"null"})", "null", "args requires null"},
      {"unknown type name", R"({"type":"float"})", "1.5", "args requires float"},
      {"non-string type is ignored", R"({"type":["string"]})", "3", nullptr},
      {"schema that is no object", "true", "3", nullptr},
      {"array schema tests nothing", R"([{"type":"string"}])", "[1]", nullptr},
  };
  for (const Case& c : cases) check(c);
}

// Values made in memory can hold what JSON text cannot: infinities and NaN
// are neither numbers nor integers, and the widest integers are both.
TEST(SchemaValidation, NumbersMadeInMemory) {
  // Holds a ready Value where Case holds text, since infinity and NaN have no JSON spelling.
  struct MemoryCase {
    const char* type;
    Value value;
    bool accepted;
  };
  const double infinity = std::numeric_limits<double>::infinity();
  // An integer needs no fractional part but need not fit 64 bits, which is why 1e300 is accepted
  // and -0.5 is refused.
  const MemoryCase cases[] = {
      {"number", Value(infinity), false},
      {"number", Value(-infinity), false},
      {"number", Value(std::nan("")), false},
      {"integer", Value(infinity), false},
      {"integer", Value(std::nan("")), false},
      {"integer", Value(std::numeric_limits<std::uint64_t>::max()), true},
      {"integer", Value(std::numeric_limits<std::int64_t>::min()), true},
      {"number", Value(std::numeric_limits<std::int64_t>::min()), true},
      {"integer", Value(1e300), true},
      {"integer", Value(-0.5), false},
  };
  for (const MemoryCase& c : cases) {
    const Value schema{{"type", c.type}};
    const CompiledSchema compiled(schema);
    // The same value is wrapped as member "m" of an object, so the number rules are tested for a
    // member as well as at the root. Only the path in the message differs: "args.m" instead of
    // "args".
    const Value member{{"m", c.value}};
    const Value member_schema{{"properties", {{"m", schema}}}};
    const CompiledSchema compiled_member(member_schema);
    const std::string root = std::string("args requires ") + c.type;
    const std::string inner = std::string("args.m requires ") + c.type;
    // Four verdicts for one value: root and member, each read directly and compiled. The braces
    // deduce an initializer list, so all pairs must have the same type, and the list lives until
    // the end of this loop pass.
    const auto outcomes = {std::pair{validate_json_value(schema, c.value, "args"), root},
                           std::pair{compiled.validate(c.value, "args"), root},
                           std::pair{validate_json_value(member_schema, member, "args"), inner},
                           std::pair{compiled_member.validate(member, "args"), inner}};
    for (const auto& [outcome, message] : outcomes) {
      // One expected verdict holds for all four. The message is compared only on refusal, as an
      // accepted outcome has none.
      EXPECT_EQ(outcome.ok(), c.accepted) << c.type << " " << c.value.dump();
      if (!outcome.ok()) {
        EXPECT_EQ(outcome.error(), message);
      }
    }
  }
}

// Numbers are compared by value, so 1 matches 1.0, but nothing is converted between numbers,
// strings and booleans. Arrays must agree in order: [2,1] is not [1,2]. In the last row the value
// 1 is in the enum and is still refused for its type, which fixes the order of the two checks.
TEST(SchemaValidation, EnumUsesDeepEquality) {
  const Case cases[] = {
      {"member", R"({"enum":["a","b"]})", "\"b\"", nullptr},
      {"not a member", R"({"enum":["a","b"]})", "\"c\"", "args is not an allowed value"},
      {"integer equals float", R"({"enum":[1]})", "1.0", nullptr},
      {"number is no string", R"({"enum":["1"]})", "1", "args is not an allowed value"},
      {"boolean is no number", R"({"enum":[1]})", "true", "args is not an allowed value"},
      {"null member", R"({"enum":[null]})", "null", nullptr},
      {"deep object", R"({"enum":[{"a":[1,{"b":null}]}]})", R"({"a":[1,{"b":null}]})", nullptr},
      {"deep object differs", R"({"enum":[{"a":[1,2]}]})", R"({"a":[2,1]})",
       "args is not an allowed value"},
      {"empty enum refuses all", R"({"enum":[]})", "0", "args is not an allowed value"},
      {"non-array enum is ignored", R"({"enum":"a"})", "\"b\"", nullptr},
      {"type is tested first", R"({"type":"string","enum":[1]})", "1", "args requires string"},
  };
  for (const Case& c : cases) check(c);
}

// The limit itself is accepted, and values that are not numbers skip the bounds. The unsigned row
// matters for conversions: 18446744073709551615 is about 1.8e19 and exceeds the bound 1e19, but
// read as a signed 64-bit integer it would become -1 and pass.
TEST(SchemaValidation, NumericBoundsAreInclusive) {
  const Case cases[] = {
      {"at minimum", R"({"minimum":1})", "1", nullptr},
      {"below minimum", R"({"minimum":1})", "0.999", "args is out of range"},
      {"at maximum", R"({"maximum":2.5})", "2.5", nullptr},
      {"above maximum", R"({"maximum":2.5})", "3", "args is out of range"},
      {"negative bound", R"({"minimum":-10,"maximum":-5})", "-7", nullptr},
      {"unsigned against float bound", R"({"maximum":1e19})", "18446744073709551615", "args is out of range"},
      {"string bound is ignored", R"({"minimum":"5"})", "1", nullptr},
      {"bounds skip strings", R"({"minimum":5})", "\"1\"", nullptr},
      {"bounds skip booleans", R"({"maximum":0})", "true", nullptr},
  };
  for (const Case& c : cases) check(c);
}

// Length counts code points, not bytes or UTF-16 units. Three umlauts take 6 bytes and three emoji
// take 12 bytes, yet both fit a maxLength of 3, while a single é takes 2 bytes and is too short
// for a minLength of 2. A bound counts only if it is a non-negative integer, so 1.0 and -1 are
// ignored.
TEST(SchemaValidation, StringLengthInScalarValues) {
  const Case cases[] = {
      {"three two-byte letters fit 3", R"({"maxLength":3})", "\"\u00e4\u00f6\u00fc\"", nullptr},
      {"three four-byte signs fit 3", R"({"maxLength":3})", "\"\U0001F600\U0001F601\U0001F602\"", nullptr},
      {"four letters exceed 3", R"({"maxLength":3})", "\"\u00e4\u00f6\u00fc\u00df\"", "args string is too long"},
      {"one letter of two bytes is short of 2", R"({"minLength":2})", "\"\u00e9\"", "args string is too short"},
      {"at minimum", R"({"minLength":2})", "\"ab\"", nullptr},
      {"empty string", R"({"minLength":1})", "\"\"", "args string is too short"},
      {"both bounds, too long", R"({"minLength":1,"maxLength":2})", "\"abc\"", "args string is too long"},
      {"float bound is ignored", R"({"maxLength":1.0})", "\"abc\"", nullptr},
      {"negative bound is ignored", R"({"minLength":-1,"maxLength":-1})", "\"abc\"", nullptr},
      {"bounds skip numbers", R"({"maxLength":0})", "12345", nullptr},
  };
  for (const Case& c : cases) check(c);
}

// The length is checked before the elements, and elements are visited by index until the first
// failure. Each level adds its index to the path: in [[0],[1,-1]] the -1 is element 1 of element
// 1, giving args[1][1].
TEST(SchemaValidation, Arrays) {
  const Case cases[] = {
      {"within bounds", R"({"minItems":1,"maxItems":2})", "[0,0]", nullptr},
      {"too few", R"({"minItems":1})", "[]", "args array length is out of range"},
      {"too many", R"({"maxItems":1})", "[0,0]", "args array length is out of range"},
      {"second element", R"({"items":{"type":"string"}})", R"(["a",1])", "args[1] requires string"},
      {"first failing element wins", R"({"items":{"type":"string"}})", R"(["a",1,true])",
       "args[1] requires string"},
      {"length before items", R"({"maxItems":1,"items":{"type":"string"}})", "[1,2]",
       "args array length is out of range"},
      {"nested arrays", R"({"items":{"items":{"minimum":0}}})", "[[0],[1,-1]]", "args[1][1] is out of range"},
      {"items that is no object", R"({"items":false})", "[1]", nullptr},
  };
  for (const Case& c : cases) check(c);
}

// Many rows contain two faults, to fix which one is reported. Required names come first, in their
// listed order, whether or not properties describes them. Then the members follow in byte order of
// their keys, where an unknown and an invalid member have equal rank and the earlier key wins. So
// "0" is reported before "a", "Z" before "a", and é, whose first byte is 0xC3, comes after "z".
TEST(SchemaValidation, Objects) {
  // Allows only "a", which must be a string. The rows using it hold an extra member on either side
  // of "a" in key order.
  const char* closed = R"({"properties":{"a":{"type":"string"}},"additionalProperties":false})";
  const Case cases[] = {
      {"unknown member refused", closed, R"({"a":"x","b":1})", "args has unknown field: b"},
      {"open without the keyword", R"({"properties":{"a":{"type":"string"}}})", R"({"a":"x","b":1})", nullptr},
      {"additionalProperties true", R"({"additionalProperties":true})", R"({"b":1})", nullptr},
      {"additionalProperties schema is not acted on",
       R"({"additionalProperties":{"type":"string"}})", R"({"b":1})", nullptr},
      {"closed without properties", R"({"additionalProperties":false})", R"({"b":1})",
       "args has unknown field: b"},
      {"optional member is validated", R"({"properties":{"a":{"type":"string"}}})", R"({"a":1})",
       "args.a requires string"},
      {"required present", R"({"required":["a"]})", R"({"a":null})", nullptr},
      {"required absent", R"({"required":["a","b"]})", R"({"a":1})", "args is missing b"},
      {"required in listed order", R"({"required":["z","a"]})", "{}", "args is missing z"},
      {"required before members", R"({"required":["z"],"properties":{"a":{"type":"string"}}})",
       R"({"a":1})", "args is missing z"},
      {"described required before an earlier invalid member",
       R"({"required":["b"],"properties":{"a":{"type":"string"},"b":{}}})", R"({"a":1})", "args is missing b"},
      {"described required before an unknown field",
       R"({"required":["a"],"properties":{"a":{}},"additionalProperties":false})", R"({"b":1})",
       "args is missing a"},
      {"described required present, a later member invalid",
       R"({"required":["a"],"properties":{"a":{},"b":{"type":"string"}}})", R"({"a":1,"b":1})",
       "args.b requires string"},
      {"described and undescribed required", R"({"required":["z","a"],"properties":{"a":{}}})", R"({"a":1})",
       "args is missing z"},
      {"repeated described required", R"({"required":["a","a"],"properties":{"a":{}}})", "{}", "args is missing a"},
      {"repeated described required present", R"({"required":["a","a"],"properties":{"a":{}}})", R"({"a":1})",
       nullptr},
      {"non-string required names are skipped", R"({"required":[1,null,"a"]})", R"({"a":0})", nullptr},
      {"required that is no array", R"({"required":"a"})", "{}", nullptr},
      {"first key in byte order", R"({"properties":{"a":{"type":"string"},"b":{"type":"string"}}})",
       R"({"b":1,"a":1})", "args.a requires string"},
      {"capitals sort first", R"({"properties":{"a":{"type":"string"},"Z":{"type":"string"}}})",
       R"({"a":1,"Z":1})", "args.Z requires string"},
      {"multi-byte keys sort last", R"({"additionalProperties":false})",
       "{\"\u00e9\":1,\"z\":1}", "args has unknown field: z"},
      {"unknown and invalid in key order", closed, R"({"a":1,"0":1})", "args has unknown field: 0"},
      {"nested path", R"({"properties":{"options":{"properties":{"list":{"items":{"required":["name"]}}}}}})",
       R"({"options":{"list":[{"name":1},{}]}})", "args.options.list[1] is missing name"},
      {"object keywords skip arrays", R"({"required":["a"],"additionalProperties":false})", "[1]", nullptr},
  };
  for (const Case& c : cases) check(c);
}

// Scalar members pass on their type and bounds; each refusal keeps its message.
TEST(SchemaValidation, ScalarMembers) {
  // Both ends of the range 0 to 3 matter here: 3 is accepted, 4 and -1 are out of range. The type
  // is tested first, so 0.5 lies within the range but is refused as no integer.
  const char* bounded = R"({"properties":{"n":{"type":"integer","minimum":0,"maximum":3}}})";
  // The minimum must have no effect on a boolean. It must not change the answer for 7 either,
  // which is refused for its type although it is above 5.
  const char* flag = R"({"properties":{"f":{"type":"boolean","minimum":5}}})";
  // The value 3 has the right type, so only the enum can refuse it. This catches a short cut for
  // scalar members that stops after type and bounds.
  const char* listed = R"({"properties":{"n":{"type":"number","enum":[1,2]}}})";
  const Case cases[] = {
      {"integer inside its bounds", bounded, R"({"n":3})", nullptr},
      {"integer written with a point", bounded, R"({"n":2.0})", nullptr},
      {"integer below its minimum", bounded, R"({"n":-1})", "args.n is out of range"},
      {"integer above its maximum", bounded, R"({"n":4})", "args.n is out of range"},
      {"fraction for an integer", bounded, R"({"n":0.5})", "args.n requires integer"},
      {"text for an integer", bounded, R"({"n":"1"})", "args.n requires integer"},
      {"boolean ignores numeric bounds", flag, R"({"f":false})", nullptr},
      {"number for a boolean", flag, R"({"f":7})", "args.f requires boolean"},
      {"enum still checked", listed, R"({"n":3})", "args.n is not an allowed value"},
      {"enum member allowed", listed, R"({"n":2})", nullptr},
  };
  for (const Case& c : cases) check(c);
}

// The path is a prefix chosen by the caller and may contain dots itself. Member names are appended
// to it, so "step.args" and "x" give "step.args.x".
TEST(SchemaValidation, PathRootIsTheCallers) {
  check({"root", R"({"properties":{"x":{"type":"integer"}}})", R"({"x":0.5})", "step.args.x requires integer"},
        "step.args");
}

// Accept or refuse as decided by python3-jsonschema (Draft 7) on random cases
// drawn from the part of the schema language where both agree; see
// schema_validation_cases.py. Messages are ours and not compared.
TEST(SchemaValidation, AgreesWithReferenceValidator) {
  // The macro must expand to a string literal, since it is joined with the path at compile time.
  std::ifstream fixture(TAVELU_SOURCE_DIR "/tests/common/schema_validation_cases.jsonl");
  // Without this stop an unopened file would give no lines and no comparison would be made.
  ASSERT_TRUE(fixture) << "missing schema_validation_cases.jsonl";
  std::string line;
  int line_number = 0;
  // Each line must be a complete JSON object with the members schema, value and valid. The counter
  // starts at 1 for the first line, so a failure can be looked up in the fixture.
  while (std::getline(fixture, line)) {
    ++line_number;
    const Value entry = Value::parse(line);
    const auto outcome = validate_json_value(entry.at("schema"), entry.at("value"), "args");
    // A wrong verdict does not end the test, so one run lists every line that disagrees. The
    // message is added only for a refusal, because error() has no meaning on success.
    EXPECT_EQ(outcome.ok(), entry.at("valid").get<bool>())
        << "line " << line_number << ": " << line << (outcome.ok() ? "" : " -> " + outcome.error());
    // The compiled form gives the same verdict and the same message.
    const CompiledSchema compiled(entry.at("schema"));
    const auto again = compiled.validate(entry.at("value"), "args");
    // Fatal, because the comparison below reads error() from both outcomes and only the first is
    // known to be a refusal.
    ASSERT_EQ(again.ok(), outcome.ok()) << "line " << line_number << ": " << line;
    if (!outcome.ok()) {
      EXPECT_EQ(again.error(), outcome.error()) << "line " << line_number;
    }
  }
  // An empty fixture would otherwise pass without testing anything.
  EXPECT_GT(line_number, 0);
}

}  // namespace
}  // namespace tavelu
