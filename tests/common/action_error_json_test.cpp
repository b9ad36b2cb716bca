/*
 * Checks how ActionError values are read from JSON, written back and printed for debugging, and
 * how reader faults turn into ActionErrors of their own. Input goes in either as text or as an
 * already parsed value tree, and the two routes are compared because their fault messages can
 * differ. Small literal cases pin exact strings, while fixture files supply long tables of inputs
 * with expected answers. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "common/action_error_json.h"
#include "common/json/json.h"
#include "fixtures/json/fixture_lines.h"

namespace tavelu {
namespace {

TEST(ActionErrorJson, ReaderFaultsBecomeInvalidArguments) {
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  };
  // Columns count the characters read so far: empty text stops at 0, and in the second text the
  // closing brace after the comma is the 8th character.
  const Case cases[] = {
      {"empty text", "", "EOF while parsing a value at line 1 column 0"},
      {"trailing comma", R"({"a":1,})", "trailing comma at line 1 column 8"},
  };
  for (const auto& c : cases) {
    auto read = json::parse(c.text);
    ASSERT_FALSE(read.ok()) << c.name;
    ActionError error = action_error_from_json_error(read.error());
    EXPECT_EQ(error.code, "invalid_arguments") << c.name;
    EXPECT_EQ(error.message, c.message) << c.name;
  }
  // A missing member: positioned where the object ended in text, bare from a value tree.
  auto text = action_error_from_text(R"({"code":"x"})");
  ASSERT_FALSE(text.ok());
  // The text is 12 characters long, so column 12 is its closing brace, where the reader learns
  // that no message will follow.
  EXPECT_EQ(action_error_from_json_error(text.error()).message, "missing field `message` at line 1 column 12");
  auto tree = action_error_from_json(json::parse(R"({"code":"x"})").value());
  ASSERT_FALSE(tree.ok());
  EXPECT_FALSE(tree.error().has_position());
  EXPECT_EQ(action_error_from_json_error(tree.error()), (ActionError{"invalid_arguments", "missing field `message`"}));
}

TEST(ActionErrorJson, Forms) {
  // An empty message is a valid value: it is written out as a member and must survive the round
  // trip below, unlike a missing one.
  ActionError empty_message{"hidden_layer", ""};
  EXPECT_EQ(json::to_text(action_error_to_json(empty_message)).value(), R"({"code":"hidden_layer","message":""})");
  std::string text;
  ASSERT_TRUE(write_action_error_text(ActionError{"io", "No \"such\" file\n"}, text).ok());
  EXPECT_EQ(text, R"({"code":"io","message":"No \"such\" file\n"})");
  auto back = action_error_from_text(text);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(*back, (ActionError{"io", "No \"such\" file\n"}));
  auto from_tree = action_error_from_json(action_error_to_json(empty_message));
  ASSERT_TRUE(from_tree.ok());
  EXPECT_EQ(*from_tree, empty_message);
}

// The reference table: each text read as an ActionError from text and from its value tree.
TEST(ActionErrorJson, ReadingAgreesWithTheReferenceTable) {
  auto lines = json::testing::read_fixture("action_error_cases.txt");
  // Without a lower bound, a fixture that yields no lines would skip the loop and pass.
  ASSERT_GT(lines.size(), 200u);
  for (const auto& line : lines) {
    ASSERT_EQ(line.answers.size(), 2u);
    auto from_text = action_error_from_text(line.input);
    EXPECT_EQ(from_text.ok() ? "ok" : from_text.error().message(), line.answers[0])
        << "fixture line " << line.line_number;
    auto value = json::parse(line.input);
    std::string tree_answer;
    if (!value.ok()) {
      // Input that is not JSON has no tree to read, so the table's second answer is then the
      // parser's message after "text: ".
      tree_answer = "text: " + value.error().message();
    } else {
      auto from_tree = action_error_from_json(*value);
      tree_answer = from_tree.ok() ? "ok" : from_tree.error().message();
    }
    EXPECT_EQ(tree_answer, line.answers[1]) << "fixture line " << line.line_number;
  }
}

TEST(ActionErrorJson, DebugForms) {
  ActionError error{"io", "a \"b\"\n"};
  EXPECT_EQ(action_error_debug(error), R"(ActionError { code: "io", message: "a \"b\"\n" })");
  EXPECT_EQ(action_error_debug_multiline(error),
            "ActionError {\n    code: \"io\",\n    message: \"a \\\"b\\\"\\n\",\n}");
  // Tricky texts and a spread of code points, as the reference writes them.
  auto lines = json::testing::read_fixture("action_error_debug_cases.txt");
  ASSERT_GT(lines.size(), 20u);
  for (const auto& line : lines) {
    auto read = action_error_from_text(line.input);
    ASSERT_TRUE(read.ok()) << "fixture line " << line.line_number;
    std::string single = line.answers[0], multi = line.answers[1];
    // The reference's record is named differently; compare from the brace on.
    EXPECT_EQ(action_error_debug(*read).substr(11), single.substr(single.find(' '))) << "fixture line " << line.line_number;
    EXPECT_EQ(action_error_debug_multiline(*read).substr(11), multi.substr(multi.find(' ')))
        << "fixture line " << line.line_number;
  }
}

// A float named in a fault text, as the reference names it: shortest digits,
// and of two equally near, the one of larger magnitude.
TEST(ActionErrorJson, FloatsNamedInFaultsAgreeWithTheReferenceTable) {
  auto lines = json::testing::read_fixture("found_float_cases.txt");
  ASSERT_GT(lines.size(), 600u);
  for (const auto& line : lines) {
    auto read = action_error_from_text(line.input);
    ASSERT_FALSE(read.ok()) << "fixture line " << line.line_number;
    EXPECT_EQ(read.error().message(), line.answer) << "fixture line " << line.line_number;
  }
  // Near 10^15 doubles lie 0.125 apart, so .2 is stored as .25. With one decimal, .2 and .3 are
  // equally near, and the larger is printed. Column 40 is the number's last digit.
  auto tie = action_error_from_text(R"({"code":"c","message":1000000000000000.2})");
  ASSERT_FALSE(tie.ok());
  EXPECT_EQ(tie.error().message(),
            "invalid type: floating point `1000000000000000.3`, expected a string at line 1 column 40");
}

}  // namespace
}  // namespace tavelu
