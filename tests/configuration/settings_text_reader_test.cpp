/*
 * Feeds short texts to SettingsReader and compares the decoded value or the exact fault message.
 * The accepted language is narrower than JSON: objects, arrays, strings and unsigned 32-bit
 * numbers, with no signs, fractions, exponents, booleans or null. Each reader is built on one text
 * and asked for one value; whatever follows that value is not its concern. Messages count bytes
 * from one, whereas position() counts the bytes already consumed.
 */
#include "configuration/settings_text_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace tavelu::configuration {
namespace {

// One refused text with its full message; the name only labels the case in a failure report.
struct Fault {
  const char* name;
  std::string text;
  const char* message;
};

// Folds both outcomes into one string, so a text that is wrongly accepted shows up as "ok" in the
// comparison.
std::string read_fault(const std::string& text) {
  SettingsReader reader(text);
  auto value = reader.read_value();
  return value ? std::string("ok") : value.error().text();
}

TEST(SettingsTextReader, FaultsCarryTheOneBasedByte) {
  // Some faults point at the offending byte, others just past what was consumed. In "[1e3]" the e
  // itself is byte 3, but "00" reports byte 3, after both digits. A repeated name is noticed only
  // once its value has been read, hence byte 13 for the second "a". Positions count bytes, not
  // characters: after the two-byte é an unknown escape reports byte 5, while after x it reports
  // byte 4.
  const Fault cases[] = {
      {"leading zero, after the run", "00", "settings.json at byte 3: 数字不能有前导零"},
      {"leading zero before a digit", "01", "settings.json at byte 3: 数字不能有前导零"},
      {"above 32 bits", "4294967296", "settings.json at byte 11: 版本号超出范围"},
      {"a long run of digits", "99999999999999999999999", "settings.json at byte 24: 版本号超出范围"},
      {"minus sign", "-1", "settings.json at byte 1: 需要对象、数组、字符串或版本号"},
      {"true", "true", "settings.json at byte 1: 需要对象、数组、字符串或版本号"},
      {"null", "null", "settings.json at byte 1: 需要对象、数组、字符串或版本号"},
      {"empty text", "", "settings.json at byte 1: 需要对象、数组、字符串或版本号"},
      {"white space only", " \n", "settings.json at byte 3: 需要对象、数组、字符串或版本号"},
      {"closing bracket", "]", "settings.json at byte 1: 需要对象、数组、字符串或版本号"},
      {"exponent stops the number", "[1e3]", "settings.json at byte 3: Expected ,"},
      {"trailing comma", "[1,]", "settings.json at byte 4: 需要对象、数组、字符串或版本号"},
      {"missing comma", "[1 2]", "settings.json at byte 4: Expected ,"},
      {"unclosed array", "[1", "settings.json at byte 3: Expected ,"},
      {"nine levels", "[[[[[[[[\"x\"]]]]]]]]", "settings.json at byte 9: Settings are nested too deeply"},
      {"bare member name", "{a:1}", "settings.json at byte 2: Expected \""},
      {"missing colon", "{\"a\" 1}", "settings.json at byte 6: Expected :"},
      {"repeated name, equal values", "{\"a\":1,\"a\":1}", "settings.json at byte 13: 字段重复"},
      {"raw tab", "\"a\tb\"", "settings.json at byte 4: Strings cannot contain unescaped newlines or control characters"},
      {"raw line feed", "\"\n\"", "settings.json at byte 3: Strings cannot contain unescaped newlines or control characters"},
      {"unterminated string", "\"abc", "settings.json at byte 5: 字符串未闭合"},
      {"text ends after a backslash", "\"\\", "settings.json at byte 3: Incomplete escape"},
      {"unknown escape", "\"\\x\"", "settings.json at byte 4: Invalid string escape"},
      {"unknown escape of a wide character", "\"\\é\"", "settings.json at byte 5: Invalid string escape"},
      {"short unicode escape", "\"\\u12\"", "settings.json at byte 4: Incomplete Unicode escape"},
      {"unicode escape ends inside a character", "\"\\u123é\"", "settings.json at byte 4: Incomplete Unicode escape"},
      {"not a hex digit", "\"\\u12g4\"", "settings.json at byte 4: Invalid Unicode escape"},
      {"high surrogate, plain character", "\"\\ud83dx\"", "settings.json at byte 8: Missing low Unicode surrogate"},
      {"high surrogate, no low", "\"\\ud83d\\u0041\"", "settings.json at byte 14: Invalid low Unicode surrogate"},
      {"lone low surrogate", "\"\\ude00\"", "settings.json at byte 8: Invalid Unicode character"},
  };
  for (const Fault& c : cases) EXPECT_EQ(read_fault(c.text), c.message) << c.name;
}

TEST(SettingsTextReader, ReadsTheFourKinds) {
  // The middle number is the largest that fits in 32 bits; the fault table above refuses the next
  // one up.
  struct Number {
    const char* text;
    std::uint32_t value;
  } numbers[] = {{"0", 0}, {"4294967295", 4294967295u}, {"17", 17}};
  for (const Number& n : numbers) {
    SettingsReader reader(n.text);
    auto value = reader.read_value();
    ASSERT_TRUE(value) << n.text << ": " << value.error();
    EXPECT_EQ(value->kind, SettingsValue::Kind::version_number);
    EXPECT_EQ(value->number, n.value);
  }

  // Strings are compared after decoding, as UTF-8 bytes. The pair d83d and de00 combines to 10000
  // + (3d shifted left by 10) + 200 = 1f600 in hexadecimal, which takes the four bytes F0 9F 98
  // 80.
  struct Text {
    const char* name;
    std::string text;
    std::string decoded;
  } strings[] = {
      {"simple escapes", R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
      {"surrogate pair", R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
      {"basic plane escape", R"("\u00e9\u4E2D")", "é中"},
      {"delete and wide characters as they are", "\"\x7F中\"", "\x7F中"},
  };
  for (const Text& s : strings) {
    SettingsReader reader(s.text);
    auto value = reader.read_value();
    ASSERT_TRUE(value) << s.name << ": " << value.error();
    EXPECT_EQ(value->text, s.decoded) << s.name;
  }

  // Eight levels: seven arrays around a string.
  SettingsReader deep("[[[[[[[\"x\"]]]]]]]");
  // The innermost string counts as a level too. Eight brackets around it would make nine, the case
  // the fault table refuses.
  EXPECT_TRUE(deep.read_value());

  SettingsReader object(" { \"b\" : [ ] , \"a\" : { } } tail");
  auto value = object.read_value();
  ASSERT_TRUE(value) << value.error();
  ASSERT_EQ(value->members.size(), 2u);
  // Members are kept sorted by name, not in the order of the text, where "b" comes first.
  EXPECT_EQ(value->members[0].name, "a");
  EXPECT_EQ(value->members[1].name, "b");
  EXPECT_EQ(value->find("b")->kind, SettingsValue::Kind::array);
  // White space after the value is left to the caller.
  EXPECT_EQ(object.position(), 26u);
}

}  // namespace
}  // namespace tavelu::configuration
