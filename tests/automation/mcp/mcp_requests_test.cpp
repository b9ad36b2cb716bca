// One message at a time against a backend of the test's own: the errors
// of a backend that fails, what reaches the backend from a tool call or a
// resource read, and the refusal of tool arguments that repeat a key.

#include "automation/mcp/mcp_requests.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "automation/mcp/tool_arguments.h"
#include "common/json/json.h"

namespace tavelu::automation {
namespace {

using json::Value;

// Answers each action from a table; records what it was asked.
class TableBackend final : public McpBackend {
 public:
  // Returned by list_actions, which leaves no trace in `executed`. The empty array lets a test
  // that does not care about tools ignore it.
  Result<Value> listing = Value::array();
  // Searched from the front, so the first entry with a given id wins. An id without an entry is
  // answered with unknown_action.
  std::vector<std::pair<std::string, Result<Value>>> answers;
  std::vector<Action> executed;

  Result<Value> list_actions() override { return listing; }
  Result<Value> execute(Action action) override {
    // Recorded before the lookup, so an action that the table cannot answer still shows up in
    // `executed`.
    executed.push_back(action);
    for (const auto& [id, answer] : answers)
      if (id == action.action) return answer;
    return fail(ActionError{"unknown_action", action.action});
  }
};

class McpRequests : public ::testing::Test {
 protected:
  // Completes the handshake, so each test starts with an initialized session. The members are
  // declared further down but are already constructed when this body runs. The replies are
  // dropped, so a broken handshake shows up first in a test's own expectations.
  McpRequests() {
    answer(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})");
    answer(R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
  }
  std::string answer(std::string_view line) {
    // A message that gets no response, such as a notification, comes back as empty text.
    return answer_mcp_line(state_, backend_, line).value_or("");
  }
  McpSessionState state_;
  TableBackend backend_;
};

TEST_F(McpRequests, FailuresOutsideToolCallsAreInternalErrors) {
  // Each of the three backend calls fails with a different code, so the expected text also proves
  // which call a method leads to: tools/list to the listing, resources/list to app.describe,
  // resources/read to context.read.
  backend_.listing = fail(ActionError{"io", "Connection refused (os error 111)"});
  backend_.answers = {{"app.describe", fail(ActionError{"ipc", "GUI did not return a result"})},
                      {"context.read", fail(ActionError{"timeout_unknown", "GUI request timed out"})}};
  struct Case {
    std::string line;
    std::string response;
  };
  // The message joins the backend's code and message with a colon. The first response needs the
  // raw string delimiter `j` because its text contains a closing parenthesis followed by a quote,
  // which would end a plain raw string.
  const std::vector<Case> cases = {
      {R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})",
       R"j({"error":{"code":-32603,"message":"io: Connection refused (os error 111)"},"id":1,"jsonrpc":"2.0"})j"},
      {R"({"jsonrpc":"2.0","id":2,"method":"resources/list"})",
       R"({"error":{"code":-32603,"message":"ipc: GUI did not return a result"},"id":2,"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","id":3,"method":"resources/read","params":{"uri":"tavelu://state/a"}})",
       R"({"error":{"code":-32603,"message":"timeout_unknown: GUI request timed out"},"id":3,"jsonrpc":"2.0"})"},
      // A failed exchange fails that call alone.
      {R"({"jsonrpc":"2.0","id":4,"method":"ping"})", R"({"id":4,"jsonrpc":"2.0","result":{}})"},
  };
  // All lines go through the same session in order, so the ping at the end shows that it still
  // answers after three failures.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(answer(c.line), c.response);
  }
}

TEST_F(McpRequests, WhatTheBackendIsAsked) {
  backend_.answers = {{"layer.add", Value{{"result", Value{{"layer_id", 2}}}, {"revision", 1}}},
                      {"context.read", json::parse(R"({"result":{"resources":{"":{"ok":true,"value":5}}}})").value()}};
  answer(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"layer.add","arguments":{"name":"x"}}})");
  // Three forms of arguments are told apart: an object is passed on as it is, a missing member
  // becomes an empty object, and an explicit null stays null.
  answer(R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"layer.add"}})");
  answer(R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"layer.add","arguments":null}})");
  // The table has no app.describe, so this request fails. That does not matter here, since the
  // action is recorded all the same.
  answer(R"({"jsonrpc":"2.0","id":4,"method":"resources/list"})");
  // The name is what follows the prefix, empty too.
  EXPECT_EQ(answer(R"({"jsonrpc":"2.0","id":5,"method":"resources/read","params":{"uri":"tavelu://state/"}})"),
            R"({"id":5,"jsonrpc":"2.0","result":{"contents":[{"mimeType":"application/json","text":"5","uri":"tavelu://state/"}]}})");
  // The whole list is compared, so order and number count too: an extra action, even one caused by
  // the handshake, would fail the test.
  const std::vector<Action> expected = {
      {"layer.add", Value{{"name", "x"}}, std::nullopt},
      {"layer.add", Value::object(), std::nullopt},
      {"layer.add", Value(nullptr), std::nullopt},
      {"app.describe", Value::object(), std::nullopt},
      {"context.read", Value{{"resources", Value::array({""})}}, std::nullopt},
  };
  EXPECT_EQ(backend_.executed, expected);
}

// Repeated keys anywhere in the arguments are refused where the record
// readers refuse them: past the repeated key and the white space after it.
TEST(McpToolArguments, RepeatedKeysInTheArgumentsAlone) {
  struct Case {
    std::string name;
    std::string message;
    std::string repeated;  // empty: passes; else the key, found last in the line
  };
  const std::vector<Case> cases = {
      {"top level", R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"a","arguments":{"x":1,"x":2}}})",
       "x"},
      {"nested", R"({"params":{"arguments":{"points":[{"x":1,"y":2,"y" :3}]},"name":"a"},"id":1})", "y"},
      {"white space", "{\"params\" : { \"arguments\" :\t{ \"k\" : 1 , \"k\"  : 2 } } }", "k"},
      {"escaped member names", R"({"par\u0061ms":{"argument\u0073":{"x":1,"x":2}}})", "x"},
      {"last arguments", R"({"params":{"arguments":{"x":1},"arguments":{"y":1,"y":2}}})", "y"},
      {"earlier arguments", R"({"params":{"arguments":{"x":1,"x":2},"arguments":{"y":1}}})", ""},
      {"last params", R"({"params":{"arguments":{}},"params":{"arguments":{"z":1,"z":2}}})", "z"},
      {"outside the arguments", R"({"id":1,"id":2,"params":{"name":"a","name":"b","meta":{"q":1,"q":1},"arguments":{}}})",
       ""},
      {"no arguments", R"({"params":{"name":"a"}})", ""},
      {"params not an object", R"({"params":[{"arguments":{"x":1,"x":2}}]})", ""},
      {"arguments not an object", R"({"params":{"arguments":[{"x":1,"x":2}]}})", "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto checked = check_tool_arguments_keys(c.message);
    if (c.repeated.empty()) {
      // GoogleTest evaluates the streamed part only when the expectation fails, so error() is not
      // called on a good result.
      EXPECT_TRUE(checked.ok()) << checked.error().message();
      continue;
    }
    ASSERT_FALSE(checked.ok());
    std::string key = c.repeated;
    // With its quotes the key cannot match a letter inside a longer word, and its size reaches
    // past the closing quote.
    key.insert(key.begin(), '"');
    key.push_back('"');
    // A position counted from 0 just past the key equals the column, counted from 1, of its
    // closing quote. In the white space case the second "k" starts at position 40, so this gives
    // 43, and the two spaces after it move the column to 45.
    std::size_t column = c.message.rfind(key) + key.size();
    while (c.message[column] == ' ' || c.message[column] == '\t') ++column;
    EXPECT_EQ(checked.error(), (json::Error{"duplicate field `" + c.repeated + "`", 1, column}));
  }
}

}  // namespace
}  // namespace tavelu::automation
