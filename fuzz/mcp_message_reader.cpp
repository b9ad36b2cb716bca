// The MCP server's message reading, from the framed lines of its input to
// the responses, over a backend of its own (no session): every line is read
// or refused without fault, and each response is one well-formed JSON-RPC
// line: version "2.0", the request's id when it had one, a result or an
// error of the protocol's codes. Repeated tool-argument keys are found
// exactly when the line has repeats at all or passes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "automation/mcp/mcp_requests.h"
#include "automation/mcp/tool_arguments.h"
#include "automation/pipe_io.h"
#include "common/json/json.h"
#include "input.h"

namespace {

using namespace tavelu;
using json::Value;

// Answers by the action's name, so inputs reach every result shape: values,
// images with and without data, stopped pipelines, errors.
class StubBackend final : public automation::McpBackend {
 public:
  Result<Value> list_actions() override {
    return json::parse(R"([{"id":"a.b","title":"A","inputSchema":{"type":"array"},"readOnly":true},{"id":3}])").value();
  }
  Result<Value> execute(Action action) override {
    const std::size_t pick = std::hash<std::string>{}(action.action) % 6;
    switch (pick) {
      case 0: return Value{{"result", action.args}, {"revision", 1}};
      case 1: return Value{{"result", Value{{"mimeType", "image/png"}, {"data", "iVBORw0K"}}}};
      case 2: return Value{{"result", Value{{"mimeType", "image/png"}, {"data", action.args}}}};
      case 3: return Value{{"result", Value{{"ok", false}, {"resources", action.args}}}};
      case 4: return Value(nullptr);
      default: return fail(ActionError{"stub", action.action});
    }
  }
};

const std::set<int> error_codes = {-32700, -32600, -32601, -32602, -32603, -32002};

void check_response(const std::string& text, const std::optional<Value>& request) {
  fuzz::check(text.find('\n') == std::string::npos, "a response is one line");
  auto read = json::parse(text);
  fuzz::check(read.ok(), "a response reads back");
  const Value& response = read.value();
  fuzz::check(response.is_object() && response.value("jsonrpc", Value()) == "2.0", "a response is JSON-RPC 2.0");
  fuzz::check(response.contains("id"), "a response has an id");
  const bool has_result = response.contains("result");
  fuzz::check(has_result != response.contains("error"), "a result or an error");
  if (!has_result) {
    const Value& error = response["error"];
    fuzz::check(error["code"].is_number_integer() && error_codes.count(error["code"].get<int>()) == 1 &&
                    error["message"].is_string(),
                "an error of the protocol's codes");
  }
  const bool echoes = request && request->is_object() && request->contains("id");
  fuzz::check(response["id"] == (echoes ? (*request)["id"] : Value(nullptr)), "the id comes back as it was");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  // The first byte cuts the input into reads of that many bytes (at least
  // one), as a pipe hands them over.
  const std::size_t piece = std::size_t{input.take<std::uint8_t>()} + 1;
  automation::FramedReader reader([&input, piece](std::span<std::uint8_t> buffer) -> Result<std::size_t, IoError> {
    const auto bytes = input.bytes(std::min(piece, buffer.size()));
    std::copy(bytes.begin(), bytes.end(), buffer.begin());
    return bytes.size();
  });
  StubBackend backend;
  automation::McpSessionState state;
  for (;;) {
    auto line = reader.read_framed_message();
    if (!line.ok() || !line->has_value()) break;
    const std::string& text = **line;
    auto message = automation::read_mcp_message(text);
    const std::optional<Value> request = message.ok() ? std::optional<Value>(message->value) : std::nullopt;
    if (message.ok()) {
      const bool refused = !automation::check_tool_arguments_keys(text).ok();
      fuzz::check(!refused || message->repeats_keys, "refused arguments repeat a key");
    }
    const bool was_ready = state.ready;
    const std::optional<std::string> response = automation::answer_mcp_line(state, backend, text);
    fuzz::check(!state.ready || state.initialize_received, "ready only after initialize");
    fuzz::check(!was_ready || state.ready, "ready stays");
    if (response) check_response(*response, request);
    else
      fuzz::check(request && request->is_object() &&
                      (!request->contains("id") || request->value("method", Value()) == "notifications/initialized"),
                  "only notifications go unanswered");
  }
  return 0;
}
