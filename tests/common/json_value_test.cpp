#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "common/json/json.h"
#include "fixtures/json/fixture_lines.h"

namespace tavelu::json {
namespace {

std::string outcome(std::string_view text) {
  auto parsed = parse(text);
  if (!parsed.ok()) return parsed.error().message();
  return "ok " + to_text(*parsed);
}

// Every line of the reference table: malformed and well-formed texts, with the
// fault text and position or the compact text of the value read.
TEST(JsonParse, AgreesWithTheReferenceTable) {
  auto lines = testing::read_fixture("value_cases.txt");
  ASSERT_GT(lines.size(), 1000u);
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
  EXPECT_EQ(to_text(*value), R"({"a":2,"b":[3]})");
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
    std::string out;
    append_string(out, c.text);
    EXPECT_EQ(out, c.written);
  }
}

TEST(JsonWrite, TreeKeysSortedByteWise) {
  Value object = Value::object();
  object["b"] = 1;
  object["a"] = Value::array({true, nullptr});
  object["ab"] = "x";
  object["\xc3\xa9"] = 2.5;
  object["B"] = -3;
  EXPECT_EQ(to_text(object), "{\"B\":-3,\"a\":[true,null],\"ab\":\"x\",\"b\":1,\"\xc3\xa9\":2.5}");
  EXPECT_EQ(to_text(Value::object()), "{}");
  EXPECT_EQ(to_text(Value::array()), "[]");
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
    std::string out;
    append_f64(out, c.value);
    EXPECT_EQ(out, c.f64) << c.value;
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
    std::string out;
    append_f32(out, c.value);
    EXPECT_EQ(out, c.f32) << c.value;
  }
  EXPECT_EQ(to_text(f32_value(0.1f)), "0.10000000149011612");
  EXPECT_EQ(to_text(Value(std::nan(""))), "null");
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
    std::string out;
    append_f64(out, value);
    EXPECT_EQ(out, line.answer) << "fixture line " << line.line_number;
  }
  auto f32_lines = testing::read_fixture("f32_cases.txt");
  ASSERT_GT(f32_lines.size(), 500u);
  for (const auto& line : f32_lines) {
    uint32_t bits = static_cast<uint32_t>(bits_of(line.input));
    float value;
    std::memcpy(&value, &bits, sizeof value);
    std::string out;
    append_f32(out, value);
    EXPECT_EQ(out, line.answer) << "fixture line " << line.line_number;
  }
}

}  // namespace
}  // namespace tavelu::json
