#include "common/base64.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace tavelu {
namespace {

std::vector<std::uint8_t> bytes_of(std::string_view text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

TEST(Base64, PaddingOfTheLastGroup) {
  struct Case {
    const char* input;
    const char* expected;
  };
  const Case cases[] = {
      {"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"abcd", "YWJjZA=="},
  };
  for (const Case& c : cases) EXPECT_EQ(encode_base64(bytes_of(c.input)), c.expected) << c.input;
}

// Long inputs are encoded in pieces; the seams must not show.
TEST(Base64, LongInputIsOneContinuousText) {
  const std::size_t groups = (std::size_t{1} << 24) + 5;
  std::string input;
  input.reserve(groups * 3 + 1);
  for (std::size_t i = 0; i < groups; ++i) input += "abc";
  input += "a";
  const std::string text = encode_base64(bytes_of(input));
  ASSERT_EQ(text.size(), (groups + 1) * 4);
  for (std::size_t i = 0; i < groups; ++i) {
    if (text.compare(i * 4, 4, "YWJj") != 0) FAIL() << "group " << i << " is " << text.substr(i * 4, 4);
  }
  EXPECT_EQ(text.substr(groups * 4), "YQ==");
}

std::vector<std::uint8_t> from_hex(const std::string& hex) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// Random byte strings encoded by Python's base64 module (base64_cases.py).
TEST(Base64, MatchesPythonEncoder) {
  std::ifstream fixture(TAVELU_SOURCE_DIR "/tests/common/base64_cases.txt");
  ASSERT_TRUE(fixture) << "missing base64_cases.txt";
  std::string line;
  int checked = 0;
  while (std::getline(fixture, line)) {
    const auto tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    const auto input = from_hex(line.substr(0, tab));
    EXPECT_EQ(encode_base64(input), line.substr(tab + 1)) << "input of " << input.size() << " bytes";
    // The canonical decoder takes exactly that text back.
    EXPECT_EQ(decode_canonical_base64(line.substr(tab + 1), 1 << 20), input) << "input of " << input.size() << " bytes";
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

// Exactly one text is accepted for given bytes: the padded standard encoding.
TEST(Base64, CanonicalDecoderRefusesEveryOtherText) {
  EXPECT_EQ(decode_canonical_base64("", 0), std::vector<std::uint8_t>{});
  EXPECT_EQ(decode_canonical_base64("YQ==", 4), bytes_of("a"));
  EXPECT_EQ(decode_canonical_base64("YWI=", 4), bytes_of("ab"));
  EXPECT_EQ(decode_canonical_base64("+/+/", 4), (std::vector<std::uint8_t>{0xFB, 0xFF, 0xBF}));
  const char* refused[] = {
      "YQ==YQ==",  // padding before the last group
      "YR==",      // "R" leaves bits the padding drops
      "YWJ=",      // "J" likewise
      "YQ=",       // not a multiple of four
      "YQ",        // unpadded
      "YQ=a",      // a character after the padding
      "Y===",      // padding for the second character
      "=QQQ",      // padding first
      "YW J",      // whitespace
      "YW\nJ",     // a line break
      "-_-_",      // the URL-safe letters
  };
  for (const char* text : refused) EXPECT_FALSE(decode_canonical_base64(text, 100)) << text;
  EXPECT_FALSE(decode_canonical_base64("YWJj", 3));  // longer than allowed
}

}  // namespace
}  // namespace tavelu
