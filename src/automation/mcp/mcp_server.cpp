#include "automation/mcp/mcp_server.h"

#include <cerrno>
#include <optional>
#include <string>
#include <utility>

#include "automation/mcp/mcp_requests.h"
#include "automation/mcp/mcp_results.h"
#include "common/action_error_json.h"

namespace tavelu::automation {

namespace {

// A response that will not write (a text that is not UTF-8, which only an
// action's value can carry) is answered as an internal error instead.
void append_response(const json::Value& response, std::string& out) {
  const std::size_t start = out.size();
  auto written = json::write(response, out);
  if (!written.ok()) {
    out.resize(start);
    const ActionError error = action_error_from_json_error(std::move(written).error());
    const json::Value fallback = mcp_error_response(response.value("id", json::Value(nullptr)),
                                                    McpErrorCode::internal_error, error.code + ": " + error.message);
    (void)json::write(fallback, out);
  }
  out += '\n';
}

}  // namespace

Status serve_mcp(McpBackend& backend, FramedReader& input, std::FILE* output) {
  McpSessionState state;
  std::string text;
  for (;;) {
    auto line = input.read_framed_message();
    if (!line.ok()) return fail(action_error_from_io_error(std::move(line).error()));
    if (!line->has_value()) return {};
    const std::optional<json::Value> response = answer_mcp_line(state, backend, **line);
    if (!response) continue;
    text.clear();
    append_response(*response, text);
    if (std::fwrite(text.data(), 1, text.size(), output) != text.size() || std::fflush(output) != 0)
      return fail(action_error_from_io_error(IoError::from_errno(errno)));
  }
}

}  // namespace tavelu::automation
