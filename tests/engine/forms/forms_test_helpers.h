#pragma once
// What the forms say about an input, as one line comparable with the
// reference tables: "ok " and the compact text of what was read, or the
// fault with its position. A writer's refusal reads "refused: <fault>".

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/json/json.h"
#include "engine/forms/forms.h"

namespace tavelu::engine::testing {

template <typename R>
std::string text_of(const R& record) {
  std::string out;
  auto written = write_text(record, out);
  return written.ok() ? out : "refused: " + written.error().message();
}

template <typename R>
std::string value_text_of(const R& record) {
  auto value = write_value(record);
  if (!value.ok()) return "refused: " + value.error().message();
  auto text = json::to_text(*value);
  return text.ok() ? *text : "refused: " + text.error().message();
}

// Read from text, written back as compact text.
template <typename R>
std::string text_outcome(std::string_view input) {
  auto read = read_text<R>(input);
  return read.ok() ? "ok " + text_of(*read) : read.error().message();
}

// Parsed as a value tree first, read from the tree, written as compact text.
template <typename R>
std::string tree_outcome(std::string_view input) {
  auto value = json::parse(input);
  if (!value.ok()) return "text: " + value.error().message();
  auto read = read_value<R>(*value);
  return read.ok() ? "ok " + text_of(*read) : read.error().message();
}

// Read from text, written as a value tree and printed (sorted keys).
template <typename R>
std::string value_outcome(std::string_view input) {
  auto read = read_text<R>(input);
  return read.ok() ? "ok " + value_text_of(*read) : read.error().message();
}

// A table of inputs and what both readers make of each: "ok " and the
// compact text, or the fault's description (the text reader adds a position,
// checked against the reference table).
struct ReadCase {
  std::string input;
  std::string expected;  // "ok ..." or the fault without its position
};

inline std::string description(const std::string& outcome) {
  const auto at = outcome.rfind(" at line ");
  return outcome.rfind("ok ", 0) == 0 || at == std::string::npos ? outcome : outcome.substr(0, at);
}

template <typename R>
void expect_reads(const std::vector<ReadCase>& cases) {
  for (const ReadCase& c : cases) {
    EXPECT_EQ(description(text_outcome<R>(c.input)), c.expected) << "text: " << c.input;
    EXPECT_EQ(tree_outcome<R>(c.input), c.expected) << "tree: " << c.input;
  }
}

// A small xorshift generator: the same cases on every run and machine.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  std::size_t below(std::size_t bound) { return static_cast<std::size_t>(next() % bound); }
  bool coin() { return below(2) == 0; }
  template <typename T, std::size_t N>
  T pick(const T (&values)[N]) {
    return values[below(N)];
  }

 private:
  std::uint64_t state_;
};

struct FixtureLine {
  std::string input;
  std::vector<std::string> answers;
  int line_number = 0;
};

inline std::string decode_hex(const std::string& hex) {
  auto nibble = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<char>(nibble(hex[i]) * 16 + nibble(hex[i + 1])));
  return bytes;
}

// One case a line: the input in hex, then one answer per mode, tab-separated.
inline std::vector<FixtureLine> read_fixture(const std::string& path) {
  std::ifstream file(std::string(TAVELU_SOURCE_DIR) + "/tests/engine/forms/fixtures/" + path);
  std::vector<FixtureLine> lines;
  std::string text;
  int number = 0;
  while (std::getline(file, text)) {
    ++number;
    FixtureLine line;
    line.line_number = number;
    std::size_t start = 0;
    bool first = true;
    for (;;) {
      const std::size_t tab = text.find('\t', start);
      std::string column = text.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
      if (first)
        line.input = decode_hex(column);
      else
        line.answers.push_back(std::move(column));
      first = false;
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace tavelu::engine::testing
