// The MCP server as a client meets it: lines on standard input, one
// response line each on standard output (notifications get none), the
// initialisation gate, the error cases JSON-RPC 2.0 publishes as its examples, tool
// calls and resources, and the input and output faults that end it.

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "common/json/json.h"

namespace tavelu::cli::testing {
namespace {

// Starts the server as a child process, hands it prepared lines of JSON and compares what it
// writes and how it exits. Where the exact form matters, expected responses are built as text by
// the helpers below and compared whole, so key order and spacing count; tool and resource results
// are parsed first and compared as values. A session has to send initialize and then
// notifications/initialized before tools and resources answer, which ready_lines does for the
// tests that are not about that gate. As notifications get no response, a response's index can be
// lower than its input line's.
const std::string instructions =
    "Start with app.describe to discover actions, schemas and public plugin state. Read context.read or "
    "tavelu://state resources for the active document, opened file, tools and input. pipeline.run executes "
    "sequential steps with JSON Pointer result references, dry_run and expected_revision; it stops on error "
    "without rolling back prior steps. Inspect its result.ok and completed fields. All tools share one document "
    "Session. Coordinates are document pixels; colors are #RRGGBB. canvas.snapshot returns PNG. GUI attach edits "
    "the open document; default mode is headless.";

// The id is pasted in as raw JSON, so a text id must bring its own quotes; the version is put
// between quotes here.
std::string initialize_line(const std::string& id, const std::string& version) {
  return R"({"jsonrpc":"2.0","id":)" + id + R"(,"method":"initialize","params":{"protocolVersion":")" + version +
         R"("}})";
}

// Keys stand in alphabetical order at each level, as the server writes them, because the line is
// compared as text. The instructions are pasted in unescaped, which works as long as they hold no
// quote, backslash or line break.
std::string initialized_response(const std::string& id, const std::string& version) {
  return R"({"id":)" + id + R"(,"jsonrpc":"2.0","result":{"capabilities":{"resources":{"listChanged":false},)"
         R"("tools":{"listChanged":false}},"instructions":")" + instructions + R"(","protocolVersion":")" + version +
         R"(","serverInfo":{"name":"tavelu","version":"0.21.0"}}})";
}

// The message goes into a JSON string as it is, so quotes inside it must arrive escaped, as in the
// unknown resource step below. The id is raw JSON: "null" where the request gave none that could
// be used, "\"1\"" for a text id.
std::string error_response(const std::string& id, int code, const std::string& message) {
  return R"({"error":{"code":)" + std::to_string(code) + R"(,"message":")" + message + R"("},"id":)" + id +
         R"(,"jsonrpc":"2.0"})";
}

const std::string not_ready = "Initialize and send notifications/initialized first";
// Two input lines but one response, the one to initialize. Tests that start with these lines
// therefore find the answer to their own first request at index 1.
const std::string ready_lines =
    initialize_line("0", "2025-06-18") + "\n" + R"({"jsonrpc":"2.0","method":"notifications/initialized"})" + "\n";

class McpServerTest : public CliTest {
 protected:
  // Each call is a process of its own, so the handshake and the open document start afresh. The
  // input is given whole, and its end is what lets the server finish with status 0.
  CliRun mcp(const std::string& input) const {
    return run_program_with_input(cli_program, {"mcp", "--plugins", plugins().string(), "--config-dir", config().string()},
                                  config_home(), input, path(""));
  }
};

// Steps of one session, in order: each line and the response it gets
// (empty: none at all).
struct Step {
  // Names the step for readers of the table; expect_session reports a mismatch by its index among
  // the responses, not by this name.
  std::string name;
  std::string line;
  std::string response;
};

// Compares standard output alone; the caller checks the status and standard error.
void expect_session(const CliRun& run, const std::vector<Step>& steps) {
  std::vector<std::string> expected;
  for (const Step& step : steps)
    if (!step.response.empty()) expected.push_back(step.response);
  const std::vector<std::string> got = lines_of(run.out);
  for (std::size_t i = 0; i < std::max(expected.size(), got.size()); ++i) {
    SCOPED_TRACE("response " + std::to_string(i));
    EXPECT_EQ(i < got.size() ? got[i] : "<none>", i < expected.size() ? expected[i] : "<none>");
  }
}

std::string input_of(const std::vector<Step>& steps) {
  std::string input;
  // A step with an empty line still adds its line feed, so the server receives an empty message,
  // not nothing.
  for (const Step& step : steps) input += step.line + "\n";
  return input;
}

TEST_F(McpServerTest, MessagesBeforeAndThroughInitialisation) {
  // A million bytes is well under the 8 MiB message limit, so the refusal has to come from the
  // parser, which must survive the depth.
  const std::string deep(1'000'000, '[');
  // The order of the steps is part of the test, since they share one session. An early initialized
  // notification leaves the gate shut: the listing after it still gets -32002. After a successful
  // initialize the same notification opens the gate, even with an id, and stays unanswered. The
  // "foobar" request shows the change: -32002 before the gate opens, -32601 after. Failed
  // initialize requests do not use up the one that is allowed, while a second after success is
  // refused.
  const std::vector<Step> steps = {
      // The error cases JSON-RPC 2.0 publishes as its examples.
      {"invalid JSON", R"({"jsonrpc": "2.0", "method": "foobar, "params": "bar", "baz])",
       error_response("null", -32700, "Parse error")},
      {"invalid request object", R"({"jsonrpc": "2.0", "method": 1, "params": "bar"})",
       error_response("null", -32600, "Invalid Request")},
      {"invalid batch JSON", R"([{"jsonrpc": "2.0", "method": "sum", "params": [1,2,4], "id": "1"},{"jsonrpc": "2.0", "method")",
       error_response("null", -32700, "Parse error")},
      {"empty array", "[]", error_response("null", -32600, "Invalid Request")},
      {"invalid batch", "[1,2,3]", error_response("null", -32600, "Invalid Request")},
      {"batch", R"([{"jsonrpc": "2.0", "method": "sum", "params": [1,2,4], "id": "1"}])",
       error_response("null", -32600, "Invalid Request")},
      {"notification", R"({"jsonrpc": "2.0", "method": "update", "params": [1,2,3,4,5]})", ""},
      // And ours.
      {"empty line", "", error_response("null", -32700, "Parse error")},
      {"string", R"("ping")", error_response("null", -32600, "Invalid Request")},
      {"empty object", "{}", error_response("null", -32600, "Invalid Request")},
      {"old version", R"({"jsonrpc":"1.0","method":"ping","id":4})", error_response("4", -32600, "Invalid Request")},
      {"empty method", R"({"jsonrpc":"2.0","method":"","id":5})", error_response("5", -32600, "Invalid Request")},
      {"no method", R"({"jsonrpc":"2.0","id":6})", error_response("6", -32600, "Invalid Request")},
      {"invalid notification", R"({"jsonrpc":2,"method":"ping"})", error_response("null", -32600, "Invalid Request")},
      {"nested a million deep", deep, error_response("null", -32700, "Parse error")},
      {"listing as notification", R"({"jsonrpc":"2.0","method":"tools/list"})", ""},
      {"ping first", R"({"jsonrpc":"2.0","method":"ping","id":"p"})", R"({"id":"p","jsonrpc":"2.0","result":{}})"},
      {"listing too early", R"({"jsonrpc":"2.0","method":"tools/list","id":7})", error_response("7", -32002, not_ready)},
      {"unknown too early", R"({"jsonrpc": "2.0", "method": "foobar", "id": "1"})",
       error_response("\"1\"", -32002, not_ready)},
      {"initialized too early", R"({"jsonrpc":"2.0","method":"notifications/initialized"})", ""},
      {"still too early", R"({"jsonrpc":"2.0","method":"resources/list","id":8})", error_response("8", -32002, not_ready)},
      {"no protocol version", R"({"jsonrpc":"2.0","method":"initialize","id":9})",
       error_response("9", -32602, "Missing protocolVersion")},
      {"protocol version not text", R"({"jsonrpc":"2.0","method":"initialize","id":10,"params":{"protocolVersion":7}})",
       error_response("10", -32602, "Missing protocolVersion")},
      {"params not an object", R"({"jsonrpc":"2.0","method":"initialize","id":11,"params":["2025-03-26"]})",
       error_response("11", -32602, "Missing protocolVersion")},
      {"initialize", initialize_line("12", "2025-03-26"), initialized_response("12", "2025-03-26")},
      {"again", initialize_line("13", "2025-03-26"), error_response("13", -32600, "Already initialized")},
      {"listing before initialized", R"({"jsonrpc":"2.0","method":"tools/list","id":14})",
       error_response("14", -32002, not_ready)},
      {"initialized with an id", R"({"jsonrpc":"2.0","method":"notifications/initialized","id":15})", ""},
      {"unknown method", R"({"jsonrpc": "2.0", "method": "foobar", "id": "1"})",
       error_response("\"1\"", -32601, "Method not found")},
      {"subtract", R"({"jsonrpc": "2.0", "method": "subtract", "params": [42, 23], "id": 1})",
       error_response("1", -32601, "Method not found")},
      {"other notification", R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":1}})", ""},
      // Any id comes back as it was.
      {"object id", R"({"jsonrpc":"2.0","method":"ping","id":{"b":[1,null],"a":"x"}})",
       R"({"id":{"a":"x","b":[1,null]},"jsonrpc":"2.0","result":{}})"},
      {"null id", R"({"jsonrpc":"2.0","method":"ping","id":null})", R"({"id":null,"jsonrpc":"2.0","result":{}})"},
      {"float id", R"({"jsonrpc":"2.0","method":"ping","id":-1.5})", R"({"id":-1.5,"jsonrpc":"2.0","result":{}})"},
      {"no tool name", R"({"jsonrpc":"2.0","method":"tools/call","id":16,"params":{"arguments":{}}})",
       error_response("16", -32602, "Missing tool name")},
      {"tool name not text", R"({"jsonrpc":"2.0","method":"tools/call","id":17,"params":{"name":["layer.add"]}})",
       error_response("17", -32602, "Missing tool name")},
      {"no uri", R"({"jsonrpc":"2.0","method":"resources/read","id":18})",
       error_response("18", -32602, "Missing resource URI")},
      {"bare scheme", R"({"jsonrpc":"2.0","method":"resources/read","id":19,"params":{"uri":"tavelu://state"}})",
       error_response("19", -32602, "Unknown resource URI")},
      {"unknown resource", R"({"jsonrpc":"2.0","method":"resources/read","id":20,"params":{"uri":"tavelu://state/nope"}})",
       error_response("20", -32603, R"(resource_error: {\"code\":\"unknown_resource\",\"message\":\"nope\"})")},
  };
  const CliRun run = mcp(input_of(steps));
  EXPECT_EQ(run.status, 0);
  // Protocol errors are answers to the client: they leave standard error empty and the exit status
  // at 0.
  EXPECT_EQ(run.err, "");
  expect_session(run, steps);
}

TEST_F(McpServerTest, ProtocolVersions) {
  // The date asked for and the date answered. The four supported versions come back unchanged; one
  // outside them, or an empty one, is answered with 2025-11-25 instead of an error.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"2024-11-05", "2024-11-05"}, {"2025-03-26", "2025-03-26"}, {"2025-06-18", "2025-06-18"},
      {"2025-11-25", "2025-11-25"}, {"2024-10-07", "2025-11-25"}, {"", "2025-11-25"},
  };
  for (const auto& [asked, answered] : cases) {
    SCOPED_TRACE(asked);
    // One process per version, because a second initialize in the same session would be refused.
    const CliRun run = mcp(initialize_line("1", asked) + "\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, initialized_response("1", answered) + "\n");
  }
}

// Gives null when the line does not parse or is an error response without "result", so the checks
// that follow fail on the missing values.
json::Value response_result(const std::string& line) {
  auto value = json::parse(line);
  EXPECT_TRUE(value.ok()) << line;
  return value.ok() ? value.value().value("result", json::Value()) : json::Value();
}

TEST_F(McpServerTest, ToolCallsAreResultsWhetherTheyWorkOrNot) {
  const std::string call = R"({"jsonrpc":"2.0","method":"tools/call","id":)";
  // The second "name" inside the arguments is the fault under test. The text is kept in a variable
  // because the expected error column is computed from it.
  const std::string repeated = call + R"(3,"params":{"name":"layer.add","arguments":{"name":"a","name":"b"}}})";
  // The calls carry ids 1 to 8 in order, so the result of id n is results[n - 1] below. They share
  // one document, and layers added by earlier calls count in later ones.
  const std::vector<std::string> lines = {
      call + R"(1,"params":{"name":"layer.add","arguments":{}}})",
      // Without arguments the action's are an empty object.
      call + R"(2,"params":{"name":"layer.add"}})",
      repeated,
      // A key repeated outside the arguments is the message's own business.
      R"({"jsonrpc":"2.0","method":"tools/call","id":0,"id":4,"params":{"name":"layer.add","arguments":{}}})",
      call + R"(5,"params":{"name":"no.such.action","arguments":{}}})",
      call + R"(6,"params":{"name":"canvas.new","arguments":{"width":0,"height":10}}})",
      call + R"(7,"params":{"name":"pipeline.run","arguments":{"steps":[{"id":"a","action":"layer.add"},)"
             R"({"id":"b","action":"layer.delete","args":{"layer_id":999}}]}}})",
      call + R"(8,"params":{"name":"canvas.snapshot","arguments":{}}})",
  };
  std::string input = ready_lines;
  for (const std::string& line : lines) input += line + "\n";
  const CliRun run = mcp(input);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> responses = lines_of(run.out);
  // The extra one is the response to initialize. The test stops on another count, since fixed
  // indexes up to results[7] follow.
  ASSERT_EQ(responses.size(), 1 + lines.size());
  std::vector<json::Value> results;
  // Skips the initialize response, which makes i equal to the id sent. The fourth call holds both
  // "id":0 and "id":4, and is expected to answer with the later one.
  for (std::size_t i = 1; i < responses.size(); ++i) {
    results.push_back(response_result(responses[i]));
    EXPECT_EQ(json::parse(responses[i]).value()["id"], i) << responses[i];
  }

  // Successes: the value as text and as structured content.
  for (std::size_t i : {0u, 1u, 3u}) {
    SCOPED_TRACE(i);
    const json::Value& result = results[i];
    EXPECT_EQ(result["isError"], false);
    ASSERT_EQ(result["content"].size(), 1u);
    EXPECT_EQ(result["content"][0]["type"], "text");
    // The text is itself serialised JSON. Parsing it compares the values, whatever spacing the
    // text uses.
    EXPECT_EQ(json::parse(result["content"][0]["text"].get<std::string>()).value(), result["structuredContent"]);
    EXPECT_TRUE(result["structuredContent"]["result"].contains("layer_id"));
  }
  // Refusals: the error's code and message as text and as structured content.
  const std::size_t column = repeated.rfind("\"name\"") + 6;
  // The column counts from 1 in the whole message line, not within the arguments, and falls on the
  // closing quote of the repeated key. That key starts at offset 99, and its 6 characters with
  // quotes take columns 100 to 105, so adding 6 to the offset gives 105.
  const std::vector<std::pair<std::size_t, std::string>> refused = {
      {2, "invalid_arguments: duplicate field `name` at line 1 column " + std::to_string(column)},
      {4, "unknown_action: no.such.action"},
  };
  for (const auto& [index, text] : refused) {
    SCOPED_TRACE(text);
    const json::Value& result = results[index];
    EXPECT_EQ(result["isError"], true);
    ASSERT_EQ(result["content"].size(), 1u);
    EXPECT_EQ(result["content"][0], (json::Value{{"type", "text"}, {"text", text}}));
    // Splits the text at its first colon, which the codes themselves do not contain. In
    // "unknown_action: no.such.action" the colon is at 14, so the code is the first 14 characters
    // and the message starts at 16, past the colon and the space.
    const std::string code = text.substr(0, text.find(':'));
    EXPECT_EQ(result["structuredContent"],
              (json::Value{{"error", json::Value{{"code", code}, {"message", text.substr(code.size() + 2)}}}}));
  }
  EXPECT_EQ(results[5]["isError"], true);
  // Checks that an error is there without fixing its wording, unlike the two refusals above.
  EXPECT_TRUE(results[5]["structuredContent"].contains("error"));
  // Four layers were added before: the refused one added none.
  EXPECT_EQ(results[3]["structuredContent"]["result"]["layer_id"], 4);

  // A pipeline stopped at its failed step is a result that says so, with its steps.
  EXPECT_EQ(results[6]["isError"], true);
  // The failure is reported under "result", not "error": the pipeline itself ran, and its caller
  // needs to learn which steps took effect.
  EXPECT_EQ(results[6]["structuredContent"]["result"]["ok"], false);
  // Step a added its layer before step b named layer 999, so it alone is listed.
  EXPECT_EQ(results[6]["structuredContent"]["result"]["completed"], json::Value::array({"a"}));

  // The snapshot is an image of PNG data.
  const json::Value& image = results[7]["content"][0];
  EXPECT_EQ(image["type"], "image");
  EXPECT_EQ(image["mimeType"], "image/png");
  ASSERT_TRUE(image["data"].is_string());
  // rfind starting at 0 can match at index 0 only, which makes this a prefix test. The 11
  // characters carry 66 bits: the 8 signature bytes and the first 2 bits of the byte after them,
  // which are zero in a PNG.
  EXPECT_EQ(image["data"].get<std::string>().rfind("iVBORw0KGgo", 0), 0u);  // Base64 of the PNG signature
}

TEST_F(McpServerTest, ResourcesAreTheDescribedStates) {
  std::string input = ready_lines + R"({"jsonrpc":"2.0","method":"resources/list","id":1})" + "\n";
  const CliRun listed = mcp(input);
  ASSERT_EQ(listed.status, 0) << listed.err;
  const std::vector<std::string> responses = lines_of(listed.out);
  // One response to initialize and one to the listing.
  ASSERT_EQ(responses.size(), 2u);
  const json::Value resources = response_result(responses[1])["resources"];
  ASSERT_TRUE(resources.is_array());
  std::vector<std::string> names;
  for (const json::Value& resource : resources) {
    // Added before the checks, because names.back() is the name expected in this resource's URI.
    names.push_back(resource["name"].get<std::string>());
    EXPECT_EQ(resource["uri"], "tavelu://state/" + names.back());
    EXPECT_EQ(resource["mimeType"], "application/json");
    EXPECT_TRUE(resource["title"].is_string());
  }
  // These names must be present; others may be listed too, and in whatever order.
  for (const char* name : {"document.active", "workspace.documents", "painting.tool", "input.pointer",
                           "plugins.registry", "workspace.ui"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;

  // The active document read two ways: as a resource and through context.read.
  input = ready_lines +
          R"({"jsonrpc":"2.0","method":"resources/read","id":1,"params":{"uri":"tavelu://state/document.active"}})" +
          "\n" +
          R"({"jsonrpc":"2.0","method":"tools/call","id":2,"params":{"name":"context.read","arguments":{"resources":["document.active"]}}})" +
          "\n";
  // Both reads go to one session with no change between them, so they have to see the same state.
  const CliRun read = mcp(input);
  ASSERT_EQ(read.status, 0) << read.err;
  const std::vector<std::string> answers = lines_of(read.out);
  ASSERT_EQ(answers.size(), 3u);
  const json::Value contents = response_result(answers[1])["contents"];
  ASSERT_EQ(contents.size(), 1u);
  EXPECT_EQ(contents[0]["uri"], "tavelu://state/document.active");
  EXPECT_EQ(contents[0]["mimeType"], "application/json");
  auto text = json::parse(contents[0]["text"].get<std::string>());
  ASSERT_TRUE(text.ok());
  // The resource holds the state as JSON text, while context.read nests it as a value under the
  // resource's name, so the text is parsed before comparing.
  EXPECT_EQ(text.value(),
            response_result(answers[2])["structuredContent"]["result"]["resources"]["document.active"]["value"]);
  // Fixed numbers make sure the equality above did not hold between two empty values.
  EXPECT_EQ(text.value()["width"], 1200);
  EXPECT_EQ(text.value()["height"], 900);
}

// What cannot be read ends the server with the reader's reason after the
// responses so far; the end of input ends it well.
TEST_F(McpServerTest, InputThatEndsTheServer) {
  const std::string ping = R"({"jsonrpc":"2.0","method":"ping","id":1})";
  const std::string pong = R"({"id":1,"jsonrpc":"2.0","result":{}})";
  // 8388608 bytes, with the line feed counted in.
  constexpr std::size_t limit = 8 * 1024 * 1024;  // a message with its line feed
  // Trailing spaces are legal in JSON, so this remains a valid ping. Its 40 bytes, 8388567 spaces
  // and the line feed come to exactly 8388608.
  const std::string padded = ping + std::string(limit - ping.size() - 1, ' ') + "\n";
  struct Case {
    std::string name;
    std::string input;
    int status;
    std::string out;
    std::string err;
  };
  // One leading space takes the padded ping to 8388609 bytes, one too many. The endless line has
  // no line feed at all, so the size must be noticed without a line end. Where a further ping
  // follows the faulty message, the single pong expected shows that reading has stopped. In the
  // last case 39 bytes of the message come before the bad one, so byte 39 counts from 0 and from
  // the start of that message, not of the input.
  const std::vector<Case> cases = {
      {"nothing", "", 0, "", ""},
      {"last line without a line feed", ping, 0, pong + "\n", ""},
      {"a message of the limit", padded + ping + "\n", 0, pong + "\n" + pong + "\n", ""},
      {"a byte over the limit", ping + "\n" + " " + padded + ping + "\n", 1, pong + "\n",
       "io: message exceeds 8 MB\n"},
      {"endless line", ping + "\n" + std::string(limit + 100, '['), 1, pong + "\n", "io: message exceeds 8 MB\n"},
      {"not UTF-8", ping + "\n" + R"({"jsonrpc":"2.0","method":"ping","id":")" + "\xff\"}\n" + ping + "\n", 1,
       pong + "\n", "io: invalid UTF-8 sequence at byte 39\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = mcp(c.input);
    EXPECT_EQ(run.status, c.status);
    // Responses made before the fault must still come out, in full and with nothing after them.
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
}

// A client that stops reading: the next response fails to write, which
// ends the server with the system's reason, not with a signal.
TEST_F(McpServerTest, OutputThatCannotBeWritten) {
  // Started by hand instead of through mcp(), because the test has to close the reading end of the
  // output while the server runs.
  Child child = start_child(cli_program, {"mcp", "--plugins", plugins().string(), "--config-dir", config().string()},
                            config_home());
  ASSERT_GT(child.pid, 0);
  ::close(child.out);
  const std::string ping = std::string(R"({"jsonrpc":"2.0","method":"ping","id":1})") + "\n";
  // Sent after the output was closed, so the response to this ping has no reader whenever the
  // server gets to it.
  ASSERT_EQ(::write(child.in, ping.data(), ping.size()), static_cast<ssize_t>(ping.size()));
  ::close(child.in);
  std::string err;
  char buffer[256];
  // Reads until the server closes its standard error. Doing this before the wait keeps the server
  // from blocking on a full pipe while the test waits for its exit.
  for (ssize_t count; (count = ::read(child.err, buffer, sizeof buffer)) > 0;) err.append(buffer, static_cast<std::size_t>(count));
  ::close(child.err);
  // An ordinary exit status: with the default handling of SIGPIPE the failed write would have
  // killed the process instead.
  EXPECT_EQ(wait_child(child.pid), 1);
  EXPECT_EQ(err, "io: Broken pipe (os error 32)\n");
}

// Attached, a call the service cannot answer (here: no service at all,
// tried for the connect window) fails alone; the server goes on.
TEST_F(McpServerTest, AttachedWithoutAServiceEachCallFailsAlone) {
  // A well-formed session file whose pipe path has nothing behind it, so reading the file works
  // and connecting fails.
  write_file(path("session.json"), R"({"version":1,"pid":1,"pipe":")" + path("tavelu-gone").string() + R"("})");
  const std::string input = ready_lines + R"({"jsonrpc":"2.0","method":"tools/list","id":1})" + "\n" +
                            R"({"jsonrpc":"2.0","method":"ping","id":2})" + "\n";
  // The plugin folder is passed along with --attach so that the last check can see whether the
  // server has created it.
  const CliRun run = run_program_with_input(
      cli_program, {"mcp", "--attach", path("session.json").string(), "--plugins", plugins().string()}, config_home(),
      input, path(""));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> responses = lines_of(run.out);
  ASSERT_EQ(responses.size(), 3u);
  // The server answers initialize itself, so the handshake works without a service.
  EXPECT_EQ(responses[0], initialized_response("0", "2025-06-18"));
  // The listing needs the service; the connection error becomes this request's own response, under
  // its id.
  EXPECT_EQ(responses[1], error_response("1", -32603, "io: No such file or directory (os error 2)"));
  // Ping needs no service, and its answer shows that the session outlived the failed call.
  EXPECT_EQ(responses[2], R"({"id":2,"jsonrpc":"2.0","result":{}})");
  // Attached, nothing of the headless runtime is built.
  EXPECT_FALSE(fs::exists(plugins()));
}

}  // namespace
}  // namespace tavelu::cli::testing
