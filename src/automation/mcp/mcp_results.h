#pragma once
// The protocol's answers built from what the catalog gives: responses and
// their errors, tools from the action listing, resources from the
// application's description, a tool call's result and a resource's text.
//
// A member the source lacks is left out rather than written as null, and
// nothing is sent that a client's schema check of the protocol refuses: a
// tool's input schema is an object schema, an image carries string data.

#include <string>
#include <string_view>

#include "common/json/json.h"
#include "common/result.h"

namespace tavelu::automation {

enum class McpErrorCode : int {
  parse_error = -32700,
  invalid_request = -32600,
  method_not_found = -32601,
  invalid_params = -32602,
  internal_error = -32603,
  not_initialized = -32002,
};

// Responses as compact text, without the line feed.
// With the request's id; a result that cannot be written (a text that is
// not UTF-8, which only an action's value can carry) is answered as an
// internal error instead.
std::string mcp_success_response(const json::Value& id, const json::Value& result);
// `result` already written as compact JSON text.
std::string mcp_success_response_text(const json::Value& id, std::string_view result);
// With the request's id, or null for a request that has none (or none could be read).
std::string mcp_error_response(const json::Value& id, McpErrorCode code, std::string_view message);

// The schema as given when it is an object schema a client accepts ("type"
// "object", "properties" an object of objects, "required" a list of
// strings), else {"type": "object", "allOf": [schema]}; {"type": "object"}
// when the listing gives none.
json::Value tool_input_schema(const json::Value* schema);

// {"tools": [...]}: per listing entry its name, title, description, input
// schema and annotations (read-only hint, no open world).
json::Value tools_list_result(const json::Value& listing);

// A tool call's result as compact text: the action's value as its text
// (or its PNG image) and as structured content (an object only), "isError"
// when the value reports a failure; an action's error as its text and
// {"error": {code, message}}, "isError" true. A value that cannot be
// written is reported as the writer's error.
std::string tool_call_result(Result<json::Value> outcome);
// The whole response with that result, made in one text.
std::string tool_call_response(const json::Value& id, Result<json::Value> outcome);

// {"resources": [...]} from app.describe's value: uri, name, title, JSON.
json::Value resources_list_result(const json::Value& described);

// The contents of resource `name` at `uri` from context.read's value, or
// "resource_error" with the resource's error as JSON text.
Result<json::Value> resource_read_result(std::string_view name, std::string_view uri, const json::Value& read);

}  // namespace tavelu::automation
