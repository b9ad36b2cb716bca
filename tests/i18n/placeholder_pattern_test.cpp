// Splitting texts into literals and placeholders, and the placeholder lists
// that a language file's values must share with their keys.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

#include "i18n/placeholder_pattern.h"

namespace tavelu::i18n {
namespace {

using Pieces = std::vector<std::string_view>;

// The pieces alternate literal, placeholder, literal, so a split text gives an odd count with a
// literal at both ends, empty where a placeholder touches the edge. A placeholder runs from its {
// to the next }, which makes "{a{b}" one piece, and a } outside one is plain text. A doubled or
// unclosed { gives no split at all.
TEST(PlaceholderPattern, Splitting) {
  struct Case {
    std::string_view text;
    std::optional<Pieces> pieces;
  };
  const std::vector<Case> cases = {
      {"Layers", Pieces{"Layers"}},
      {"", Pieces{""}},
      {"Layer {}", Pieces{"Layer ", "{}", ""}},
      {"{} × {} px", Pieces{"", "{}", " × ", "{}", " px"}},
      {"Layer {:02}", Pieces{"Layer ", "{:02}", ""}},
      {"Result: {width} × {height} px", Pieces{"Result: ", "{width}", " × ", "{height}", " px"}},
      {"{a{b} c", Pieces{"", "{a{b}", " c"}},
      {"a } b {x}", Pieces{"a } b ", "{x}", ""}},
      {"Layer {{}}", std::nullopt},
      {"{{", std::nullopt},
      {"Layer {", std::nullopt},
      {"{} and {", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(split_placeholder_pattern(c.text), c.pieces) << c.text;
}

TEST(PlaceholderPattern, PlaceholderListsAndPatternKeys) {
  // The list is sorted by bytes and keeps repeats; "{}" comes last because } is greater than a and
  // b.
  EXPECT_EQ(pattern_placeholders("{b} {} {a} {}"), (std::optional<Pieces>{Pieces{"{a}", "{b}", "{}", "{}"}}));
  EXPECT_EQ(pattern_placeholders("Layers"), (std::optional<Pieces>{Pieces{}}));
  EXPECT_EQ(pattern_placeholders("Layer {{x}}"), std::nullopt);

  for (const std::string_view key : {"Layer {}", "Layer {:02}", "{count} abc", "@plugin/x/{}"})
    EXPECT_TRUE(is_placeholder_pattern_key(key)) << key;
  // Letters count only outside the braces, and two are too few: "ab {}" and "#{:06X}" are refused,
  // while "{count} abc" passes.
  for (const std::string_view key : {"Layers", "{} px", "{}: {}", "#{:06X}", "ab {}"})
    EXPECT_FALSE(is_placeholder_pattern_key(key)) << key;

  EXPECT_TRUE(is_positional_placeholder("{}"));
  EXPECT_TRUE(is_positional_placeholder("{:06X}"));
  EXPECT_FALSE(is_positional_placeholder("{count}"));
  EXPECT_EQ(placeholder_name("{count}"), "count");
}

}  // namespace
}  // namespace tavelu::i18n
