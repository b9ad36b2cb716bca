/*
 * Checks the text at both ends of an exchange: request lines going in and reply lines coming out.
 * Each request, read or refused, is turned back into one string, so a parsed value and an error
 * message are compared with the reference in the same way. Replies go the other way, from an
 * Answer to the exact bytes of its line.
 */
#include "automation/action_request.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

#include "common/fixtures/json/fixture_lines.h"
#include "common/hex_digest.h"

namespace tavelu::automation {
namespace {

// The request in the form the reference prints it.
std::string described(const Result<Request, json::Error>& request) {
  if (!request.ok()) return request.error().message();
  // Returns before the action is looked at, because a listing request carries none.
  if (request->method == RequestMethod::actions) return "ok actions";
  json::Value action = json::Value::object();
  action["action"] = request->action.action;
  action["args"] = request->action.args;
  // Left out when absent, so a request without a revision prints differently from one that gives
  // 0.
  if (request->action.expected_revision) action["expected_revision"] = *request->action.expected_revision;
  return "ok dispatch " + json::to_text(action).value();
}

// Fixture input can hold bytes that do not print, so a failure shows it in hex.
std::string hex(const std::string& bytes) {
  return lower_hex_string(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// Shapes, defaults, tags in both forms, nesting, faults and their positions,
// and mutations of a valid line, against the serde reference.
TEST(RequestLine, ReadsAsTheReferenceDoes) {
  const auto cases = json::testing::read_fixture("request_cases.txt", "tests/automation/fixtures");
  // A fixture file that was cut short or read as empty would otherwise pass with few or no
  // comparisons.
  ASSERT_GT(cases.size(), 500u);
  for (const auto& line : cases) {
    EXPECT_EQ(described(read_request(line.input)), line.answer)
        << "fixture line " << line.line_number << ": " << hex(line.input);
  }
}

// Far deeper than the nesting allowance: refused without recursing through
// it (the answers are the reference's for the same lines).
TEST(RequestLine, DeepNestingIsRefusedEarly) {
  const std::string deep(1'000'000, '[');
  EXPECT_EQ(described(read_request(deep + "\n")),
            "invalid type: sequence, expected variant identifier at line 1 column 1");
  // The text before the brackets is 24 characters and the outer object is level 1. Bracket 127
  // opens level 128, which is refused, at column 24 + 127 = 151.
  EXPECT_EQ(described(read_request("{\"method\":\"actions\",\"x\":" + deep + "\n")),
            "recursion limit exceeded at line 1 column 151");
  std::string objects;
  for (int i = 0; i < 1'000'000; ++i) objects += "{\"a\":";
  // Here 51 characters and two open objects come first, and each further level takes 5 characters.
  // The 126th brace opens level 128, at column 51 + 125 * 5 + 1 = 677.
  EXPECT_EQ(described(read_request("{\"method\":\"dispatch\",\"action\":{\"action\":\"a\",\"args\":" + objects + "\n")),
            "recursion limit exceeded at line 1 column 677");
}

TEST(ReplyLine, SuccessAndFailureForms) {
  struct Case {
    const char* name;
    Answer answer;
    const char* line;
  };
  // A null result still writes its "data" member. The line feed inside a message has to be
  // escaped, since a raw one would end the reply line early.
  const Case cases[] = {
      {"result object", Answer(json::Value{{"id", 3}}), "{\"data\":{\"id\":3},\"ok\":true}\n"},
      {"listing", Answer(json::Value::array()), "{\"data\":[],\"ok\":true}\n"},
      {"null result", Answer(json::Value()), "{\"data\":null,\"ok\":true}\n"},
      {"keys sorted", Answer(json::Value{{"z", 1}, {"a", json::Value{{"y", true}, {"b", 0.5}}}}),
       "{\"data\":{\"a\":{\"b\":0.5,\"y\":true},\"z\":1},\"ok\":true}\n"},
      {"error", Answer(fail(new_action_error("closed", "GUI is closed"))),
       "{\"error\":{\"code\":\"closed\",\"message\":\"GUI is closed\"},\"ok\":false}\n"},
      {"escaped message", Answer(fail(new_action_error("invalid_arguments", "unknown variant `a\"\n`"))),
       "{\"error\":{\"code\":\"invalid_arguments\",\"message\":\"unknown variant `a\\\"\\n`\"},\"ok\":false}\n"},
  };
  for (const Case& c : cases) {
    std::string line;
    // The function appends, so each case starts from an empty string.
    append_reply_line(c.answer, line);
    EXPECT_EQ(line, c.line) << c.name;
  }
}

}  // namespace
}  // namespace tavelu::automation
