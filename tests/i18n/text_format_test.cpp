// Values put into translated patterns by our own substitution.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "i18n/text_format.h"

namespace tavelu::i18n {
namespace {

TEST(TextFormat, PlaceholdersTakeTheirValues) {
  struct Case {
    const char* pattern;
    std::vector<TextArgument> arguments;
    const char* expected;
  };
  // Arguments view their texts, so a text kept in a table of cases outlives it.
  const std::string message = "Missing path";
  const std::vector<Case> cases = {
      {"Layer {}", {7}, "Layer 7"},
      {"Layer {:02}", {7}, "Layer 07"},
      {"Layer {:02}", {123}, "Layer 123"},
      {"{:03}", {-5}, "-05"},
      {"Picked Color  #{:06X}", {std::uint32_t{0xFFA5}}, "Picked Color  #00FFA5"},
      {"#{:x}", {255u}, "#ff"},
      {"{:.1} px", {12.25}, "12.2 px"},
      {"{:.0}%", {99.5f}, "100%"},
      {"{} × {} px", {1200, 900}, "1200 × 900 px"},
      {"{}", {0.1}, "0.1"},
      {"{}: {}", {"invalid_arguments", message}, "invalid_arguments: Missing path"},
      {"Result: {width} × {height} px", {arg("height", 900), arg("width", 1200)}, "Result: 1200 × 900 px"},
      {"{count} of {}", {arg("count", 3), "five"}, "3 of five"},
      {"{name} stays {}", {}, "{name} stays {}"},
      {"{} and {}", {1}, "1 and {}"},
      {"{:zz}", {1}, "{:zz}"},
      {"Layer {{}}", {1}, "Layer {{}}"},
      {"{:4}|", {"ab"}, "ab  |"},
      {"{:4}|", {12}, "  12|"},
      // A value is put in as it is, braces included.
      {"Open {}", {"{}"}, "Open {}"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_text(c.pattern, c.arguments), c.expected) << c.pattern;
}

}  // namespace
}  // namespace tavelu::i18n
