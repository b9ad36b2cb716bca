/*
 * Turns one line of JSON text into at most one JSON-RPC response. answer_mcp_line parses the line;
 * handle_mcp_request checks its shape, moves the session through its two flags and picks the
 * method; the helpers run the backend and pass its values to the result builders. A client has to
 * send initialize and then notifications/initialized before the tool and resource methods answer,
 * while ping works at once. Resources have no backend call of their own: they are read by running
 * the actions app.describe and context.read.
 */
#include "automation/mcp/mcp_requests.h"

#include <array>
#include <string>
#include <utility>

#include "application/describe/state_resources.h"
#include "automation/mcp/json_members.h"
#include "automation/mcp/mcp_results.h"
#include "automation/mcp/tool_arguments.h"
#include "common/action_error_json.h"
#include "common/program_version.h"

namespace tavelu::automation {

namespace {

using json::Value;
using mcp_detail::member;
using mcp_detail::text_member;

// A client that asks for one of these gets the same version back. Whatever else it asks for, it is
// offered newest_version.
constexpr std::array<std::string_view, 3> versions_answered_as_asked{"2024-11-05", "2025-03-26", "2025-06-18"};
constexpr std::string_view newest_version = "2025-11-25";

// An array of messages fails here as a whole and gets a single refusal. handle_mcp_request takes
// the method by reference without a further check, so it relies on this having passed.
bool is_valid_request(const Value& request) {
  if (!request.is_object() || request.empty()) return false;
  const std::string* version = text_member(request, "jsonrpc");
  const std::string* method = text_member(request, "method");
  return version != nullptr && *version == "2.0" && method != nullptr && !method->empty();
}

std::string error_text_response(const Value& id, const ActionError& error) {
  return mcp_error_response(id, McpErrorCode::internal_error, error.code + ": " + error.message);
}

Value initialize_result(std::string_view asked) {
  std::string_view chosen = newest_version;
  for (std::string_view version : versions_answered_as_asked)
    if (asked == version) chosen = version;
  return Value{{"protocolVersion", std::string(chosen)},
               {"capabilities", Value{{"resources", Value{{"listChanged", false}}},
                                      {"tools", Value{{"listChanged", false}}}}},
               {"serverInfo", Value{{"name", std::string(mcp_server_name)}, {"version", std::string(program_version)}}},
               {"instructions", std::string(mcp_instructions)}};
}

std::string call_tool(McpBackend& backend, const McpMessage& message, const Value& params, const Value& id) {
  const std::string* name = text_member(params, "name");
  if (name == nullptr) return mcp_error_response(id, McpErrorCode::invalid_params, "Missing tool name");
  const Value* arguments = member(params, "arguments");
  // The flag spares a second reading of the usual message. A repeat outside the arguments does not
  // stop the call, and one inside them is reported as a tool result with isError, not as a
  // protocol error.
  if (message.repeats_keys) {
    if (auto unique = check_tool_arguments_keys(message.text); !unique.ok())
      return tool_call_response(id, fail(action_error_from_json_error(std::move(unique).error())));
  }
  // Absent arguments run as an empty object. The name is not looked up here, so whether such an
  // action exists is for the backend to answer.
  Action action{*name, arguments != nullptr ? *arguments : Value::object(), std::nullopt};
  return tool_call_response(id, backend.execute(std::move(action)));
}

std::string list_resources(McpBackend& backend, const Value& id) {
  auto described = backend.execute(Action{"app.describe", Value::object(), std::nullopt});
  if (!described.ok()) return error_text_response(id, described.error());
  return mcp_success_response(id, resources_list_result(described.value()));
}

std::string read_resource(McpBackend& backend, const Value& params, const Value& id) {
  const std::string* uri = text_member(params, "uri");
  if (uri == nullptr) return mcp_error_response(id, McpErrorCode::invalid_params, "Missing resource URI");
  // Searching backwards from position 0 can only match at the very start, so this is a prefix
  // test.
  if (uri->rfind(application::state_resource_scheme, 0) != 0)
    return mcp_error_response(id, McpErrorCode::invalid_params, "Unknown resource URI");
  // The same name goes into the request and later picks the entry out of the answer in
  // resource_read_result.
  const std::string name = uri->substr(application::state_resource_scheme.size());
  auto read = backend.execute(Action{"context.read", Value{{"resources", Value::array({name})}}, std::nullopt});
  if (!read.ok()) return error_text_response(id, read.error());
  auto contents = resource_read_result(name, *uri, read.value());
  // context.read can succeed as an action while the one resource in it failed; that failure
  // surfaces here.
  if (!contents.ok()) return error_text_response(id, contents.error());
  return mcp_success_response(id, std::move(contents).value());
}

}  // namespace

// The message keeps a view of `line`, so the text behind it has to outlive the message.
Result<McpMessage, json::Error> read_mcp_message(std::string_view line) {
  // Nearly every message repeats no key, so one reading usually settles it.
  auto unique = json::parse_unique_keys(line);
  if (unique.ok()) return McpMessage{std::move(unique).value(), line, false};
  // The first reading fails both for a repeated key and for broken JSON, and this one tells them
  // apart: {"a":1,"a":2} passes and is flagged, {"a": fails.
  auto value = json::parse(line);
  if (!value.ok()) return fail(std::move(value).error());
  return McpMessage{std::move(value).value(), line, true};
}

std::optional<std::string> handle_mcp_request(McpSessionState& state, McpBackend& backend, const McpMessage& message) {
  const Value& request = message.value;
  const Value* given_id = member(request, "id");
  const Value id = given_id != nullptr ? *given_id : Value(nullptr);
  // The id is fetched before this check so that the refusal can carry it.
  if (!is_valid_request(request)) return mcp_error_response(id, McpErrorCode::invalid_request, "Invalid Request");
  const std::string& method = request["method"].get_ref<const std::string&>();
  if (method == "notifications/initialized") {
    // Sent before initialize, the notification changes nothing and the session stays closed.
    if (state.initialize_received) state.ready = true;
    return std::nullopt;
  }
  // A valid message without an id is dropped whatever its method, so a tools/call sent that way
  // runs no action. An invalid one has already been answered above.
  if (given_id == nullptr) return std::nullopt;
  static const Value no_params = Value::object();
  const Value* given_params = member(request, "params");
  const Value& params = given_params != nullptr ? *given_params : no_params;

  if (method == "ping") return mcp_success_response(id, Value::object());
  if (method == "initialize") {
    if (state.initialize_received)
      return mcp_error_response(id, McpErrorCode::invalid_request, "Already initialized");
    const std::string* version = text_member(params, "protocolVersion");
    if (version == nullptr) return mcp_error_response(id, McpErrorCode::invalid_params, "Missing protocolVersion");
    // Set only once the version was found, so a client whose initialize lacked it may try again.
    state.initialize_received = true;
    return mcp_success_response(id, initialize_result(*version));
  }
  // Unknown methods stop here too: until the session is ready they get not_initialized, and only
  // afterwards method_not_found.
  if (!state.ready)
    return mcp_error_response(id, McpErrorCode::not_initialized, "Initialize and send notifications/initialized first");
  if (method == "tools/list") {
    auto listing = backend.list_actions();
    if (!listing.ok()) return error_text_response(id, listing.error());
    return mcp_success_response(id, tools_list_result(listing.value()));
  }
  if (method == "tools/call") return call_tool(backend, message, params, id);
  if (method == "resources/list") return list_resources(backend, id);
  if (method == "resources/read") return read_resource(backend, params, id);
  return mcp_error_response(id, McpErrorCode::method_not_found, "Method not found");
}

std::optional<std::string> answer_mcp_line(McpSessionState& state, McpBackend& backend, std::string_view line) {
  auto message = read_mcp_message(line);
  if (!message.ok()) return mcp_error_response(Value(nullptr), McpErrorCode::parse_error, "Parse error");
  return handle_mcp_request(state, backend, message.value());
}

}  // namespace tavelu::automation
