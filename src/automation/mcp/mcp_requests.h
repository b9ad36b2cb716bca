#pragma once
// The answering of one protocol message: validity, the initialisation
// gate, and the methods (ping, initialize, tools, resources). Both server
// variants share it; only the backend differs.

#include <optional>
#include <string>
#include <string_view>

#include "automation/mcp/mcp_backend.h"
#include "common/json/json.h"
#include "common/result.h"

namespace tavelu::automation {

inline constexpr std::string_view mcp_server_name = "tavelu";
inline constexpr std::string_view mcp_instructions =
    "Start with app.describe to discover actions, schemas and public plugin state. Read context.read or "
    "tavelu://state resources for the active document, opened file, tools and input. pipeline.run executes "
    "sequential steps with JSON Pointer result references, dry_run and expected_revision; it stops on error "
    "without rolling back prior steps. Inspect its result.ok and completed fields. All tools share one document "
    "Session. Coordinates are document pixels; colors are #RRGGBB. canvas.snapshot returns PNG. GUI attach edits "
    "the open document; default mode is headless.";

// Both only ever become true, for the life of the process.
struct McpSessionState {
  bool initialize_received = false;
  bool ready = false;
};

// One message as read from its line.
struct McpMessage {
  json::Value value;
  // The line; read again only when some object in it repeats a key, which
  // the value no longer shows (it keeps the last of each).
  std::string_view text;
  bool repeats_keys = false;
};

// The line as one JSON value, white space around it allowed; the reader's
// fault otherwise.
Result<McpMessage, json::Error> read_mcp_message(std::string_view line);

// The response as compact text (no line feed), or nothing for a notification.
std::optional<std::string> handle_mcp_request(McpSessionState& state, McpBackend& backend, const McpMessage& message);

// The response to one line: the parse error (id null) when it is no JSON
// value, else what handle_mcp_request answers.
std::optional<std::string> answer_mcp_line(McpSessionState& state, McpBackend& backend, std::string_view line);

}  // namespace tavelu::automation
