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
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace tavelu
