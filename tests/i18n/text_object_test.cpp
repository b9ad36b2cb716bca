// Catalog texts read as the serde reference reads them
// (fixtures/generate.py): the members, or the fault with its position.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/json/json.h"
#include "i18n/text_object.h"

namespace tavelu::i18n {
namespace {

// Two digits make one byte, so "7b7d" becomes "{}"; hex lets a case carry tabs, line breaks and
// broken UTF-8 on one line. A single digit left at the end is dropped.
std::string from_hex(const std::string& hex) {
  std::string out;
  for (std::size_t at = 0; at + 1 < hex.size(); at += 2)
    out.push_back(static_cast<char>(std::stoi(hex.substr(at, 2), nullptr, 16)));
  return out;
}

TEST(TextObjectReference, MembersOrTheReadersFault) {
  std::ifstream cases(std::filesystem::path(TAVELU_SOURCE_DIR) / "tests/i18n/fixtures/text_object_cases.txt");
  std::string line;
  int count = 0;
  while (std::getline(cases, line)) {
    // Hex holds no tab, so the first one ends the input; the expected answer may hold more.
    const std::size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos);
    const std::string input = from_hex(line.substr(0, tab));
    const std::string expected = line.substr(tab + 1);
    auto read = read_text_object(input);
    std::string answer;
    if (read.ok()) {
      json::Value members = json::Value::object();
      for (const auto& [key, text] : *read) members[key] = text;
      answer = "ok " + json::to_text(members).value();
    } else {
      answer = read.error().message();
    }
    EXPECT_EQ(answer, expected) << input;
    ++count;
  }
  // A fixture that cannot be opened yields no lines, and the loop then checks nothing; this count
  // makes the test fail.
  EXPECT_GT(count, 20);
}

}  // namespace
}  // namespace tavelu::i18n
