/*
 * Runs one client session from its first line to the end of input. The handshake state belongs to
 * the serve_mcp call, so each call starts uninitialised.
 */
#include "automation/mcp/mcp_server.h"

#include <cerrno>
#include <optional>
#include <string>
#include <utility>

#include "automation/mcp/mcp_requests.h"
#include "common/action_error_json.h"

namespace tavelu::automation {

Status serve_mcp(McpBackend& backend, FramedReader& input, std::FILE* output) {
  McpSessionState state;
  for (;;) {
    auto line = input.read_framed_message();
    if (!line.ok()) return fail(action_error_from_io_error(std::move(line).error()));
    if (!line->has_value()) return {};
    std::optional<std::string> response = answer_mcp_line(state, backend, **line);
    if (!response) continue;
    std::string& text = *response;
    text += '\n';
    // The flush matters because a client waiting for this answer would otherwise wait on bytes
    // held in the stream's buffer.
    if (std::fwrite(text.data(), 1, text.size(), output) != text.size() || std::fflush(output) != 0)
      return fail(action_error_from_io_error(IoError::from_errno(errno)));
  }
}

}  // namespace tavelu::automation
