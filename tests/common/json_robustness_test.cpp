// Random edits of the reference inputs: the readers answer every text with a
// value or a positioned fault (never a crash, which the sanitizer build
// would show), and whatever the reader accepts writes back to text that
// reads as the same value and writes the same text again.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/action_error_json.h"
#include "common/json/json.h"
#include "common/json/text_reader.h"
#include "fixtures/json/emitted.h"
#include "fixtures/json/fixture_lines.h"

namespace tavelu::json {
namespace {

// A fixed generator: the same edits on every platform and every run.
class Edits {
 public:
  uint64_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  size_t below(size_t bound) { return bound == 0 ? 0 : static_cast<size_t>(next() % bound); }

  std::string mutate(std::string text, const std::vector<std::string>& others) {
    static constexpr std::string_view bytes =
        "{}[]\",:0123456789.eE+-\\u tnrfalse\n\t/\x00\x7f\xc3\xa9\xed\xa0\x80\xf0\x9f\x98\x80\xff";
    const size_t edits = 1 + below(4);
    for (size_t k = 0; k < edits; ++k) {
      switch (below(6)) {
        case 0:
          if (!text.empty()) text.erase(below(text.size()), 1);
          break;
        case 1:
          text.insert(text.begin() + static_cast<std::ptrdiff_t>(below(text.size() + 1)), bytes[below(bytes.size())]);
          break;
        case 2:
          if (!text.empty()) text[below(text.size())] = bytes[below(bytes.size())];
          break;
        case 3: {
          const std::string& other = others[below(others.size())];
          const size_t from = below(other.size() + 1);
          text.insert(below(text.size() + 1), other.substr(from, 1 + below(12)));
          break;
        }
        case 4: {
          // Deep nesting around the text, near the allowance.
          const size_t depth = 120 + below(12);
          const bool array = below(2) == 0;
          std::string open, close;
          for (size_t d = 0; d < depth; ++d) {
            open += array ? "[" : "{\"k\":";
            close += array ? "]" : "}";
          }
          text = open + text + close;
          break;
        }
        default:
          if (!text.empty()) text.resize(below(text.size()));
          break;
      }
    }
    return text;
  }

 private:
  uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

TEST(JsonRobustness, MutatedInputsReadSafelyAndRoundTrip) {
  std::vector<std::string> inputs;
  for (const auto& line : testing::read_fixture("value_cases.txt")) inputs.push_back(line.input);
  ASSERT_GT(inputs.size(), 1000u);

  Edits edits;
  int accepted = 0;
  for (int round = 0; round < 20000; ++round) {
    const std::string text = edits.mutate(inputs[edits.below(inputs.size())], inputs);
    SCOPED_TRACE(::testing::Message() << "round " << round);

    auto parsed = parse(text);
    if (!parsed.ok()) {
      const Error& error = parsed.error();
      EXPECT_FALSE(error.description.empty());
      EXPECT_GE(error.line, 1u);
      EXPECT_LE(error.column, text.size());
    } else {
      ++accepted;
      const std::string written = testing::text_of(*parsed);
      auto reread = parse(written);
      ASSERT_TRUE(reread.ok()) << written << ": " << reread.error().message();
      EXPECT_EQ(*reread, *parsed) << written;
      EXPECT_EQ(testing::text_of(*reread), written);
    }
    // Skipping refuses exactly what reading refuses (in the reference's words
    // where the grammar breaks); only the nesting allowance is not its concern.
    TextReader skipping(text);
    const bool skipped = skipping.skip_value() && skipping.finish();
    if (parsed.ok()) {
      EXPECT_TRUE(skipped) << skipping.error().message();
    } else if (parsed.error().description != "recursion limit exceeded") {
      EXPECT_FALSE(skipped) << parsed.error().message();
    }

    // The record reader over the same bytes answers too.
    auto record = action_error_from_text(text);
    if (!record.ok()) {
      EXPECT_TRUE(record.error().has_position()) << record.error().message();
    }
  }
  EXPECT_GT(accepted, 1000);
}

}  // namespace
}  // namespace tavelu::json
