// The protocol's answers built from the catalog's values: what each member
// of a tool, a tool call's result, a resource and its contents is, and what
// is left out or wrapped so a client's check of the protocol accepts it.

#include "automation/mcp/mcp_results.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/json/json.h"

namespace tavelu::automation {
namespace {

using json::Value;

// Feeds small JSON texts to the functions that build protocol answers and compares what they
// produce with exact JSON text. No session or backend takes part: the tests hand over directly the
// values or errors that an action would have returned. Inputs come in through `parsed`, and
// results that are still values go out through `text_of`. The expected texts have their members
// sorted by name, whatever the order in the input. Bad input text marks the test as failed and
// continues with a null value, because GoogleTest's fatal assertions work only in functions that
// return void.
Value parsed(std::string_view text) {
  auto value = json::parse(text);
  EXPECT_TRUE(value.ok()) << text;
  return value.ok() ? std::move(value).value() : Value();
}

// A value that cannot be written gives the error's message instead, so the comparison fails with
// the reason in view.
std::string text_of(const Value& value) {
  auto text = json::to_text(value);
  return text.ok() ? std::move(text).value() : text.error().message();
}

TEST(McpResults, ToolsFromTheListing) {
  struct Case {
    std::string name;
    std::string entry;
    std::string tool;
  };
  // Follow the complete entry: `id` becomes the name and the end of the description, `readOnly`
  // becomes readOnlyHint, and `owner` and `outputSchema` are dropped. An id that is not text is
  // still passed on as the name, but adds nothing to the description. A schema stays as it is only
  // if its type is "object", its properties are objects and `required` is a list. Otherwise it
  // moves into `allOf` under a plain object schema. A missing schema gives the plain one, without
  // `allOf`.
  const std::vector<Case> cases = {
      {"complete",
       R"({"id":"layer.add","title":"Add Layer","inputSchema":{"type":"object","properties":{"name":{"type":"string"}},"required":["name"]},"outputSchema":null,"readOnly":false,"owner":"core"})",
       R"({"annotations":{"openWorldHint":false,"readOnlyHint":false},"description":"TaVeLu action layer.add","inputSchema":{"properties":{"name":{"type":"string"}},"required":["name"],"type":"object"},"name":"layer.add","title":"Add Layer"})"},
      // What the entry lacks is left out, never sent as null.
      {"members missing", R"({"id":"a.b"})",
       R"({"annotations":{"openWorldHint":false},"description":"TaVeLu action a.b","inputSchema":{"type":"object"},"name":"a.b"})"},
      {"no id", R"({"title":"T","readOnly":true})",
       R"({"annotations":{"openWorldHint":false,"readOnlyHint":true},"description":"TaVeLu action ","inputSchema":{"type":"object"},"title":"T"})"},
      {"id not text", R"({"id":7})",
       R"({"annotations":{"openWorldHint":false},"description":"TaVeLu action ","inputSchema":{"type":"object"},"name":7})"},
      // A schema a client would refuse at the root is wrapped, its own
      // constraints kept beneath.
      {"array schema", R"({"id":"a.b","inputSchema":{"type":"array","items":{"type":"integer"}}})",
       R"({"annotations":{"openWorldHint":false},"description":"TaVeLu action a.b","inputSchema":{"allOf":[{"items":{"type":"integer"},"type":"array"}],"type":"object"},"name":"a.b"})"},
      {"no type", R"({"id":"a.b","inputSchema":{"properties":{"x":{"type":"integer"}}}})",
       R"({"annotations":{"openWorldHint":false},"description":"TaVeLu action a.b","inputSchema":{"allOf":[{"properties":{"x":{"type":"integer"}}}],"type":"object"},"name":"a.b"})"},
      {"property not an object", R"({"id":"a.b","inputSchema":{"type":"object","properties":{"x":true}}})",
       R"({"annotations":{"openWorldHint":false},"description":"TaVeLu action a.b","inputSchema":{"allOf":[{"properties":{"x":true},"type":"object"}],"type":"object"},"name":"a.b"})"},
      {"required not a list", R"({"id":"a.b","inputSchema":{"type":"object","required":"x"}})",
       R"({"annotations":{"openWorldHint":false},"description":"TaVeLu action a.b","inputSchema":{"allOf":[{"required":"x","type":"object"}],"type":"object"},"name":"a.b"})"},
      {"schema not an object", R"({"id":"a.b","inputSchema":true})",
       R"({"annotations":{"openWorldHint":false},"description":"TaVeLu action a.b","inputSchema":{"allOf":[true],"type":"object"},"name":"a.b"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each entry is listed alone, so an odd one is judged without neighbours.
    const Value result = tools_list_result(Value::array({parsed(c.entry)}));
    // Fatal, because the next line indexes the first tool.
    ASSERT_EQ(result["tools"].size(), 1u);
    EXPECT_EQ(text_of(result["tools"][0]), c.tool);
  }
  // A listing that is not an array gives an empty list of tools, not an error.
  EXPECT_EQ(text_of(tools_list_result(Value::object())), R"({"tools":[]})");
  // The listing's order is kept.
  const Value two = tools_list_result(parsed(R"([{"id":"b"},{"id":"a"}])"));
  // The ids are given in reverse alphabetical order, so sorting them would be noticed.
  EXPECT_EQ(two["tools"][0]["name"], "b");
  EXPECT_EQ(two["tools"][1]["name"], "a");
}

TEST(McpResults, ToolCallResults) {
  struct Case {
    std::string name;
    std::string value;
    std::string result;
  };
  // Content has one element: an image when `result` has the mimeType image/png and text as data,
  // otherwise the whole value written as JSON, which is why its quotes appear escaped. An object
  // is also repeated in full as structuredContent, image data included. Only the boolean false in
  // the result's `ok` sets isError; the text "false" does not.
  const std::vector<Case> cases = {
      {"value", R"({"result":{"layer_id":2},"revision":1})",
       R"({"content":[{"text":"{\"result\":{\"layer_id\":2},\"revision\":1}","type":"text"}],"isError":false,"structuredContent":{"result":{"layer_id":2},"revision":1}})"},
      {"image", R"({"result":{"mimeType":"image/png","data":"iVBORw0K"},"revision":0})",
       R"({"content":[{"data":"iVBORw0K","mimeType":"image/png","type":"image"}],"isError":false,"structuredContent":{"result":{"data":"iVBORw0K","mimeType":"image/png"},"revision":0}})"},
      // An image element always carries text data; without it the value goes as text.
      {"image without data", R"({"result":{"mimeType":"image/png"},"revision":0})",
       R"({"content":[{"text":"{\"result\":{\"mimeType\":\"image/png\"},\"revision\":0}","type":"text"}],"isError":false,"structuredContent":{"result":{"mimeType":"image/png"},"revision":0}})"},
      {"image data not text", R"({"result":{"mimeType":"image/png","data":null}})",
       R"({"content":[{"text":"{\"result\":{\"data\":null,\"mimeType\":\"image/png\"}}","type":"text"}],"isError":false,"structuredContent":{"result":{"data":null,"mimeType":"image/png"}}})"},
      {"other type", R"({"result":{"mimeType":"image/jpeg","data":"x"}})",
       R"({"content":[{"text":"{\"result\":{\"data\":\"x\",\"mimeType\":\"image/jpeg\"}}","type":"text"}],"isError":false,"structuredContent":{"result":{"data":"x","mimeType":"image/jpeg"}}})"},
      {"pipeline stopped", R"({"result":{"ok":false,"completed":1},"revision":3})",
       R"({"content":[{"text":"{\"result\":{\"completed\":1,\"ok\":false},\"revision\":3}","type":"text"}],"isError":true,"structuredContent":{"result":{"completed":1,"ok":false},"revision":3}})"},
      {"ok as text", R"({"result":{"ok":"false"}})",
       R"({"content":[{"text":"{\"result\":{\"ok\":\"false\"}}","type":"text"}],"isError":false,"structuredContent":{"result":{"ok":"false"}}})"},
      // Structured content is an object or absent (an attached reply without data).
      {"null", "null", R"({"content":[{"text":"null","type":"text"}],"isError":false})"},
      {"list", "[1]", R"({"content":[{"text":"[1]","type":"text"}],"isError":false})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The result is compared directly, without text_of, since it is already the text to be sent.
    EXPECT_EQ(tool_call_result(parsed(c.value)), c.result);
  }
  // A failed action is still a tool result, marked by isError, and not a protocol error as a
  // failed listing is. The text joins code and message, while structuredContent keeps them apart.
  EXPECT_EQ(tool_call_result(fail(ActionError{"unknown_action", "no.such"})),
            R"({"content":[{"text":"unknown_action: no.such","type":"text"}],"isError":true,"structuredContent":{"error":{"code":"unknown_action","message":"no.such"}}})");
  // A value that cannot be sent reports why instead, an image's too.
  EXPECT_EQ(tool_call_result(Value{{"result", std::string("\xff")}}),
            R"({"content":[{"text":"invalid_arguments: string contains invalid UTF-8 characters","type":"text"}],"isError":true,"structuredContent":{"error":{"code":"invalid_arguments","message":"string contains invalid UTF-8 characters"}}})");
  // The invalid byte is in `name`, which the image element does not carry. The call must still
  // fail, because structuredContent repeats the whole value.
  EXPECT_EQ(tool_call_result(Value{{"result", Value{{"mimeType", "image/png"}, {"data", "AA"}, {"name", "\xc0"}}}}),
            R"({"content":[{"text":"invalid_arguments: string contains invalid UTF-8 characters","type":"text"}],"isError":true,"structuredContent":{"error":{"code":"invalid_arguments","message":"string contains invalid UTF-8 characters"}}})");
}

TEST(McpResults, ResponsesCarryTheRequestsId) {
  // The id goes back exactly as given, even an object with a number and a text in it. The last
  // check below relies on this too: its result cannot be written, yet the error that replaces it
  // keeps id 7, so the client can match it to the request.
  EXPECT_EQ(mcp_success_response(Value{{"k", Value::array({1, "2"})}}, Value::object()),
            R"({"id":{"k":[1,"2"]},"jsonrpc":"2.0","result":{}})");
  // JSON-RPC uses a null id when the request could not be read, as there is then no id to repeat.
  EXPECT_EQ(mcp_error_response(Value(nullptr), McpErrorCode::parse_error, "Parse error"),
            R"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})");
  // A result that will not write is an internal error of that request.
  EXPECT_EQ(mcp_success_response(7, Value{{"title", "\xff"}}),
            R"({"error":{"code":-32603,"message":"invalid_arguments: string contains invalid UTF-8 characters"},"id":7,"jsonrpc":"2.0"})");
}

TEST(McpResults, ResourcesFromTheDescription) {
  const Value described = parsed(
      R"({"result":{"resources":[{"id":"document.active","title":"Active document","uri":"tavelu://state/document.active","owner":"core"},{"uri":"tavelu://state/x"},"odd"]},"revision":0})");
  // The three entries show how little is required: `id` becomes the name, `owner` is dropped, and
  // the JSON mimeType is added to each. An entry without id or title simply lacks those members,
  // and the bare text "odd" keeps its place with the mimeType alone.
  EXPECT_EQ(text_of(resources_list_result(described)),
            R"({"resources":[{"mimeType":"application/json","name":"document.active","title":"Active document","uri":"tavelu://state/document.active"},{"mimeType":"application/json","uri":"tavelu://state/x"},{"mimeType":"application/json"}]})");
  // The path to the list breaks at a different step each time: no object at all, no `result`, no
  // `resources`, and `resources` being an object instead of a list. Each gives an empty list.
  for (const char* shape : {"null", "{}", R"({"result":{}})", R"({"result":{"resources":{}}})"}) {
    SCOPED_TRACE(shape);
    EXPECT_EQ(text_of(resources_list_result(parsed(shape))), R"({"resources":[]})");
  }
}

TEST(McpResults, ResourceContentsAndErrors) {
  struct Case {
    std::string name;
    std::string read;
    // Decides which branch of the loop runs, so a case fills in either this or `error`, not both.
    std::string contents;  // empty: an error
    std::string error;
  };
  // Success needs `ok` to be the boolean true; the text "true" is an error. A missing value then
  // reads as null. On failure the entry's `error` is written out as JSON, and where there is none,
  // as in the last three cases, the message is the text null.
  const std::vector<Case> cases = {
      {"value", R"({"result":{"resources":{"a.b":{"ok":true,"value":{"z":1,"a":[true]}}}}})",
       R"({"contents":[{"mimeType":"application/json","text":"{\"a\":[true],\"z\":1}","uri":"tavelu://state/a.b"}]})", ""},
      {"no value", R"({"result":{"resources":{"a.b":{"ok":true}}}})",
       R"({"contents":[{"mimeType":"application/json","text":"null","uri":"tavelu://state/a.b"}]})", ""},
      {"error", R"({"result":{"resources":{"a.b":{"ok":false,"error":{"code":"unknown_resource","message":"a.b"}}}}})",
       "", R"({"code":"unknown_resource","message":"a.b"})"},
      {"ok as text", R"({"result":{"resources":{"a.b":{"ok":"true","value":1}}}})", "", "null"},
      {"no entry", R"({"result":{"resources":{"c":{"ok":true,"value":1}}}})", "", "null"},
      {"no resources", R"({"revision":1})", "", "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The name picks the entry from the backend's answer, and the URI is only repeated in the
    // contents. In the "no entry" case the answer holds just "c", so "a.b" is not found.
    auto result = resource_read_result("a.b", "tavelu://state/a.b", parsed(c.read));
    if (c.contents.empty()) {
      ASSERT_FALSE(result.ok());
      // The outer code is resource_error throughout; the entry's own code, such as
      // unknown_resource, survives only inside the message.
      EXPECT_EQ(result.error(), (ActionError{"resource_error", c.error}));
    } else {
      ASSERT_TRUE(result.ok()) << result.error().message;
      // The resource's value is JSON text inside a JSON member, with its own members sorted as
      // well: z before a in the input, a before z here.
      EXPECT_EQ(text_of(result.value()), c.contents);
    }
  }
}

}  // namespace
}  // namespace tavelu::automation
