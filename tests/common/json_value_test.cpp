#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "common/json/json.h"
#include "common/json/text_reader.h"
#include "common/json/emitter.h"
#include "fixtures/json/emitted.h"
#include "fixtures/json/fixture_lines.h"

namespace tavelu::json {
namespace {

using testing::f32_text;
using testing::f64_text;
using testing::string_text;
using testing::text_of;

std::string outcome(std::string_view text) {
  auto parsed = parse(text);
  if (!parsed.ok()) return parsed.error().message();
  return "ok " + text_of(*parsed);
}

// Every line of the reference table: malformed and well-formed texts, with the
// fault text and position or the compact text of the value read.
TEST(JsonParse, AgreesWithTheReferenceTable) {
  auto lines = testing::read_fixture("value_cases.txt");
  ASSERT_GT(lines.size(), 1000u);
  for (const auto& line : lines)
    EXPECT_EQ(outcome(line.input), line.answer) << "fixture line " << line.line_number;
}

// Strings whose plain run ends at every offset across the reader's wide
// steps: by a control character, an escape, the quote or the text's end.
TEST(JsonParse, StringRunsEndWhereTheReferenceEndsThem) {
  auto lines = testing::read_fixture("string_run_cases.txt");
  ASSERT_FALSE(lines.empty());
  for (const auto& line : lines)
    EXPECT_EQ(outcome(line.input), line.answer) << "fixture line " << line.line_number;
}

TEST(JsonParse, NamedFaults) {
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"empty text", "", "EOF while parsing a value at line 1 column 0"},
      {"trailing comma in object", R"({"a":1,})", "trailing comma at line 1 column 8"},
      {"fault on a later line", "[1,\n 2,\n x]", "expected value at line 3 column 2"},
      {"second value", "1 2", "trailing characters at line 1 column 3"},
      {"raw line feed in string", "\"a\nb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
      {"invalid UTF-8 in string", "\"\xc3\"", "invalid unicode code point at line 1 column 3"},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome(c.text), c.message) << c.name;
}

// A byte that is not UTF-8, or a valid two-byte character, anywhere in a
// long string, before, on and after each 16-byte step the scanner takes,
// with text after the string and without.
TEST(JsonParse, UnicodeCheckedAtEveryPlaceOfALongString) {
  const std::string after = ",\"" + std::string(40, 'b') + "\"]";
  for (const std::size_t length : {40u, 45u}) {
    for (const std::size_t at : {0u, 1u, 14u, 15u, 16u, 17u, 31u, 32u, 38u}) {
      for (const bool followed : {false, true}) {
        std::string inside(length, 'a');
        inside[at] = '\xc3';
        const std::string open = followed ? "[\"" : "\"";
        const std::string close = followed ? "\"" + after : "\"";
        EXPECT_EQ(outcome(open + inside + close),
                  "invalid unicode code point at line 1 column " + std::to_string(open.size() + length + 1))
            << length << " " << at << " " << followed;
        inside[at + 1] = '\xa9';
        auto read = parse(open + inside + close);
        ASSERT_TRUE(read.ok()) << length << " " << at << " " << followed;
        EXPECT_EQ(followed ? (*read)[0].get<std::string>() : read->get<std::string>(), inside) << at;
        // After an escape the text is checked whole as well.
        auto escaped = parse(open + "\\n" + inside.substr(0, at + 1) + close);
        ASSERT_FALSE(escaped.ok()) << at;
        EXPECT_EQ(escaped.error().message(),
                  "invalid unicode code point at line 1 column " + std::to_string(open.size() + at + 4))
            << length << " " << at << " " << followed;
      }
    }
  }
}

TEST(JsonParse, NestingAllowance) {
  auto nested = [](int depth) { return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'); };
  EXPECT_TRUE(parse(nested(127)).ok());
  auto refused = parse(nested(128));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message(), "recursion limit exceeded at line 1 column 128");
}

TEST(JsonParse, NumbersKeepTheirKind) {
  auto value = parse(R"([0,18446744073709551615,-1,-9223372036854775808,-0,1.0,18446744073709551616])");
  ASSERT_TRUE(value.ok());
  const Value& v = *value;
  EXPECT_TRUE(v[0].is_number_unsigned());
  EXPECT_EQ(v[1].get<uint64_t>(), std::numeric_limits<uint64_t>::max());
  EXPECT_TRUE(v[1].is_number_unsigned());
  EXPECT_TRUE(v[2].is_number_integer() && !v[2].is_number_unsigned());
  EXPECT_EQ(v[3].get<int64_t>(), std::numeric_limits<int64_t>::min());
  EXPECT_TRUE(v[4].is_number_float());
  EXPECT_TRUE(std::signbit(v[4].get<double>()));
  EXPECT_TRUE(v[5].is_number_float());
  EXPECT_TRUE(v[6].is_number_float());
}

TEST(JsonParse, LaterDuplicateKeyReplacesEarlier) {
  auto value = parse(R"({"b":1,"a":2,"b":[3]})");
  ASSERT_TRUE(value.ok());
  EXPECT_EQ(text_of(*value), R"({"a":2,"b":[3]})");
}

// The reading of action arguments: a repeated key fails where, and as, a
// record reader refuses a repeated field (the first three answers are the
// reference's record reader on {code, message}).
TEST(JsonParse, UniqueKeysRefuseARepeatedKey) {
  struct Case {
    std::string text;
    std::string answer;
  };
  const Case cases[] = {
      {R"({"code":"x","code":"y","message":"m"})", "duplicate field `code` at line 1 column 18"},
      {"{\"code\" : \"x\" ,\n \"code\"  : \"y\",\"message\":\"m\"}", "duplicate field `code` at line 2 column 9"},
      {R"({"c\u006fde":"x","code":"y","message":"m"})", "duplicate field `code` at line 1 column 23"},
      {R"({"a":{"x":1,"x":2}})", "duplicate field `x` at line 1 column 15"},
      {R"([{"x":1},{"x":1,"y":{"x":2}}])", R"(ok [{"x":1},{"x":1,"y":{"x":2}}])"},
      // The first fault in the text wins.
      {R"({"x":[1,],"x":2})", "trailing comma at line 1 column 9"},
      {R"({"x":1,"x")", "duplicate field `x` at line 1 column 10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = parse_unique_keys(c.text);
    EXPECT_EQ(parsed.ok() ? "ok " + text_of(*parsed) : parsed.error().message(), c.answer);
  }
}

// Trees of every shape leave null; nesting past the
// depth that is emptied in place (and far past the reader's) frees through
// the destructor without running out of stack (the sanitizer build also
// checks that nothing leaks).
TEST(JsonRelease, FreesEveryShape) {
  auto nested = [](int depth, bool objects) {
    Value value = 1;
    for (int i = 0; i < depth; ++i) {
      Value outer = objects ? Value::object() : Value::array();
      if (objects) {
        outer["k"] = std::move(value);
        outer["n"] = i;
      } else {
        outer.push_back(std::move(value));
        outer.push_back("s");
      }
      value = std::move(outer);
    }
    return value;
  };
  Value points = Value::array();
  for (int i = 0; i < 4; ++i) points.push_back(Value{{"x", 100 + i}, {"y", 2.5}, {"pressure", 0.5}, {"time", 8 * i}});
  const Value cases[] = {Value(), Value(3), Value("text"), Value::object(), Value::array(),
                         Value{{"points", points}, {"tag", Value::array({Value::object(), Value::array()})}},
                         nested(63, true), nested(64, false), nested(65, true), nested(1000, false),
                         nested(1000, true)};
  for (const Value& original : cases) {
    Value tree = original;
    release(tree);
    EXPECT_TRUE(tree.is_null());
  }
}

TEST(JsonWrite, StringEscapes) {
  struct Case {
    std::string text;
    std::string written;
  };
  const Case cases[] = {
      {"plain / \x7f \xc3\xa9", "\"plain / \x7f \xc3\xa9\""},
      {"\"\\", R"("\"\\")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {std::string("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      {"tab\there", R"("tab\there")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(string_text(c.text), c.written);
  }
}

TEST(JsonWrite, TreeKeysSortedByteWise) {
  Value object = Value::object();
  object["b"] = 1;
  object["a"] = Value::array({true, nullptr});
  object["ab"] = "x";
  object["\xc3\xa9"] = 2.5;
  object["B"] = -3;
  EXPECT_EQ(text_of(object), "{\"B\":-3,\"a\":[true,null],\"ab\":\"x\",\"b\":1,\"\xc3\xa9\":2.5}");
  EXPECT_EQ(text_of(Value::object()), "{}");
  EXPECT_EQ(text_of(Value::array()), "[]");
}

TEST(JsonWrite, FloatNotation) {
  struct Case {
    double value;
    const char* f64;
  };
  const Case f64_cases[] = {
      {1.0, "1.0"}, {0.25, "0.25"}, {1e-7, "1e-7"}, {1e15, "1000000000000000.0"}, {1e16, "1e+16"},
      {0.00001, "0.00001"}, {0.000001, "1e-6"}, {-0.0, "-0.0"}, {0.0, "0.0"}, {5e-324, "5e-324"},
      {std::nan(""), "null"}, {-std::numeric_limits<double>::infinity(), "null"},
  };
  for (const auto& c : f64_cases) {
    EXPECT_EQ(f64_text(c.value), c.f64) << c.value;
  }
  struct Case32 {
    float value;
    const char* f32;
  };
  const Case32 f32_cases[] = {
      {0.1f, "0.1"}, {1.0f, "1.0"}, {1e12f, "1000000000000.0"}, {1e13f, "1e+13"}, {0.000001f, "0.000001"},
      {1e-7f, "1e-7"}, {-0.0f, "-0.0"}, {std::nanf(""), "null"}, {2.0f / 3.0f, "0.6666667"},
      {123456789012.0f, "123456790000.0"}, {3.4028235e38f, "3.4028235e+38"},
  };
  for (const auto& c : f32_cases) {
    EXPECT_EQ(f32_text(c.value), c.f32) << c.value;
  }
  TreeEmitter tree;
  ASSERT_TRUE(tree.f32(0.1f));
  EXPECT_EQ(text_of(tree.take()), "0.10000000149011612");
  EXPECT_EQ(text_of(Value(std::nan(""))), "null");
}

// Hundreds of 64- and 32-bit floats (random bits and random magnitudes) with the
// reference's text; each fixture input is the float's bits, most significant byte first.
uint64_t bits_of(const std::string& bytes) {
  uint64_t bits = 0;
  for (char c : bytes) bits = bits << 8 | static_cast<unsigned char>(c);
  return bits;
}

TEST(JsonWrite, FloatsAgreeWithTheReference) {
  auto f64_lines = testing::read_fixture("f64_cases.txt");
  ASSERT_GT(f64_lines.size(), 500u);
  for (const auto& line : f64_lines) {
    uint64_t bits = bits_of(line.input);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    EXPECT_EQ(f64_text(value), line.answer) << "fixture line " << line.line_number;
  }
  auto f32_lines = testing::read_fixture("f32_cases.txt");
  ASSERT_GT(f32_lines.size(), 500u);
  for (const auto& line : f32_lines) {
    uint32_t bits = static_cast<uint32_t>(bits_of(line.input));
    float value;
    std::memcpy(&value, &bits, sizeof value);
    EXPECT_EQ(f32_text(value), line.answer) << "fixture line " << line.line_number;
  }
}

// An action's argument from a 32-bit float is the number its reference
// digits name, and it narrows back to the same float: 0.02f goes as 0.02.
TEST(JsonWrite, F32ArgumentsAreTheReferenceDigitsAsNumbers) {
  EXPECT_EQ(f32_argument(0.02f), Value(0.02));
  EXPECT_EQ(f32_argument(0.1f), Value(0.1));
  EXPECT_TRUE(std::signbit(f32_argument(-0.0f).get<double>()));
  EXPECT_TRUE(f32_argument(std::nanf("")).is_null());
  EXPECT_TRUE(f32_argument(std::numeric_limits<float>::infinity()).is_null());
  auto f32_lines = testing::read_fixture("f32_cases.txt");
  ASSERT_GT(f32_lines.size(), 500u);
  for (const auto& line : f32_lines) {
    uint32_t bits = static_cast<uint32_t>(bits_of(line.input));
    float value;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    const Value argument = f32_argument(value);
    auto named = parse(line.answer);
    ASSERT_TRUE(named.ok()) << line.answer;
    EXPECT_EQ(argument.get<double>(), named->get<double>()) << "fixture line " << line.line_number;
    EXPECT_EQ(static_cast<float>(argument.get<double>()), value) << "fixture line " << line.line_number;
  }
}

// Skipping a value refuses every text that reading refuses, with the same
// fault where reading would give it.
TEST(JsonSkip, RefusesWhatReadingRefuses) {
  const std::string cases[] = {
      "\"\xc3\"",              // not UTF-8
      "[1e400]",                 // beyond the 64-bit range
      "{\"a\":[\"\\uDC00\"]}",  // a lone trailing surrogate
      "[\"\xed\xa0\x80\"]",      // a surrogate written out in UTF-8
      "{\"\xff\":1}",            // a key that is not UTF-8
      "[1,-1e999999]",
  };
  for (const std::string& text : cases) {
    auto parsed = parse(text);
    ASSERT_FALSE(parsed.ok()) << text;
    TextReader reader(text);
    EXPECT_FALSE(reader.skip_value()) << text;
    EXPECT_EQ(reader.error().message(), parsed.error().message()) << text;
  }
}

// A 32-bit field takes the 32-bit float nearest to the decimal itself, not to
// its 64-bit value, and refuses a number beyond the 32-bit range where it is
// read. Expected values: exact rational arithmetic (Python's fractions).
TEST(JsonTextReader, F32FieldsRoundOnceAndRefuseWhatOverflows) {
  struct Case {
    const char* text;
    float value;
    const char* fault;  // or nullptr
  };
  const Case cases[] = {
      // Just above the midpoint between 1 and the next float; its 64-bit
      // value is the midpoint itself, which would round to even (1.0).
      {"1.00000005960464477539062500000001", 1.0000001192092896f, nullptr},
      {"1.00000005960464477539062499999999", 1.0f, nullptr},
      {"16777217", 16777216.0f, nullptr},
      {"-0", -0.0f, nullptr},
      {"1e-40", 9.99994610111476e-41f, nullptr},
      {"1e-50", 0.0f, nullptr},
      {"-1e-50", -0.0f, nullptr},
      {"3.4028235677973366e38", 3.4028234663852886e38f, nullptr},
      {"3.4028235677973367e38", 0.0f, "number out of range at line 1 column 21"},
      {"4e44", 0.0f, "number out of range at line 1 column 4"},
      {" -4e44 ", 0.0f, "number out of range at line 1 column 6"},
      {"1e400", 0.0f, "number out of range at line 1 column 5"},
  };
  for (const Case& c : cases) {
    TextReader reader(c.text);
    float value = 0.0f;
    const bool read = reader.read_f32(value);
    if (c.fault == nullptr) {
      ASSERT_TRUE(read) << c.text << ": " << reader.error().message();
      EXPECT_EQ(value, c.value) << c.text;
      EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << c.text;
    } else {
      EXPECT_FALSE(read) << c.text;
      EXPECT_EQ(reader.error().message(), c.fault) << c.text;
    }
  }
}

// The writer refuses a string that is not UTF-8 (key or value) instead of
// writing text that no reader accepts.
TEST(JsonWrite, RefusesStringsThatAreNotUtf8) {
  Value value = Value::object();
  value["ok"] = "\xc3\xa9";
  EXPECT_EQ(text_of(value), "{\"ok\":\"\xc3\xa9\"}");
  value["bad"] = Value::array({"\xc3"});
  EXPECT_EQ(text_of(value), "refused: string contains invalid UTF-8 characters");
  Value key = Value::object();
  key["\xed\xa0\x80"] = 1;
  EXPECT_EQ(text_of(key), "refused: string contains invalid UTF-8 characters");
  EXPECT_EQ(string_text("\xf4\x90\x80\x80"), "refused: string contains invalid UTF-8 characters");
  TreeEmitter tree;
  EXPECT_FALSE(tree.string("\xc0\xaf"));
  EXPECT_EQ(tree.error().message(), "string contains invalid UTF-8 characters");
}

// Where this reader and writer differ from the reference tool on purpose.
// The reference's answer stands beside ours, so a change on either side shows.
TEST(JsonParse, DeliberateDifferencesFromTheReference) {
  struct Case {
    const char* why;
    std::string text;
    const char* ours;
    const char* reference;
  };
  const Case cases[] = {
      {"a fraction needs a digit, also after an integer too long for 64 bits", "18446744073709551616.",
       "EOF while parsing a value at line 1 column 21", "ok 1.8446744073709552e+19"},
      {"an integer too long for 64 bits with a fraction is a float", "18446744073709551616.0",
       "ok 1.8446744073709552e+19", "EOF while parsing a value at line 1 column 22"},
      {"floats are correctly rounded", "7.038531e-26", "ok 7.038531e-26", "ok 7.038530999999999e-26"},
      {"floats are correctly rounded", "0.30000000000000001665334536938", "ok 0.30000000000000004", "ok 0.3"},
      {"floats are correctly rounded, below the smallest subnormal too",
       "2.4703282292062327208828439643411068618252990130716238221279284125033775364e-324", "ok 5e-324", "ok 0.0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(outcome(c.text), c.ours) << c.why;
    EXPECT_NE(std::string(c.ours), c.reference) << c.why;
  }
}

}  // namespace
}  // namespace tavelu::json
