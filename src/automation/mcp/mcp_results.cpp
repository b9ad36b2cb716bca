/*
 * Shapes backend values into protocol answers and writes them as JSON text. Small answers are
 * built as value trees first, while the usual tool call result is pieced together as text so that
 * a large value is written only once. Any action value may turn out to be unwritable, so results
 * are written before or apart from their envelope, and a failed write is replaced by an error in
 * the same place. Lookups return null for what is missing, and the builders turn that into an
 * omitted member, an empty list or an error.
 */
#include "automation/mcp/mcp_results.h"

#include <string>
#include <utility>

#include "automation/mcp/json_members.h"
#include "automation/result_check.h"
#include "common/action_error_json.h"
#include "common/json/emitter.h"

namespace tavelu::automation {

namespace {

using json::StringSink;
using json::TextEmitter;
using json::Value;
using mcp_detail::member;

constexpr std::string_view json_mime_type = "application/json";
constexpr std::string_view png_mime_type = "image/png";
constexpr std::string_view tool_description_prefix = "TaVeLu action ";

// Steps down two levels, as from an action's value through "result" to "mimeType"; null when
// either level is missing.
const Value* path(const Value& value, std::string_view first, std::string_view second) {
  const Value* outer = member(value, first);
  return outer != nullptr ? member(*outer, second) : nullptr;
}

void copy_member(Value& out, std::string_view key, const Value* source) {
  if (source != nullptr) out[std::string(key)] = *source;
}

bool is_text(const Value* value, std::string_view text) {
  return value != nullptr && value->is_string() && value->get_ref<const std::string&>() == text;
}

// "properties" and "required" may be absent, but if present they must have the right shape:
// {"type":"object","properties":{"a":true}} is refused because the property is not an object.
bool is_object_schema(const Value& schema) {
  if (!is_text(member(schema, "type"), "object")) return false;
  if (const Value* properties = member(schema, "properties")) {
    if (!properties->is_object()) return false;
    for (const Value& property : *properties)
      if (!property.is_object()) return false;
  }
  if (const Value* required = member(schema, "required")) {
    if (!required->is_array()) return false;
    for (const Value& name : *required)
      if (!name.is_string()) return false;
  }
  return true;
}

Value text_content(std::string text) { return Value{{"type", "text"}, {"text", std::move(text)}}; }

Value error_call_result(const ActionError& error) {
  return Value{{"content", Value::array({text_content(error.code + ": " + error.message)})},
               {"structuredContent", Value{{"error", action_error_to_json(error)}}},
               {"isError", true}};
}

// A result that cannot be written reports why instead; that always writes.
std::string text_of(const Value& result) {
  std::string text;
  if (auto written = json::write(result, text); !written.ok()) {
    // Drops whatever the failed write may have left, so the error result does not follow half a
    // value.
    text.clear();
    (void)json::write(error_call_result(action_error_from_json_error(std::move(written).error())), text);
  }
  return text;
}

}  // namespace

std::string mcp_success_response(const json::Value& id, const json::Value& result) {
  std::string text;
  // The result is written on its own before the envelope is begun, so a failure can still become
  // an error response with the same id.
  if (auto written = json::write(result, text); !written.ok()) {
    const ActionError error = action_error_from_json_error(std::move(written).error());
    return mcp_error_response(id, McpErrorCode::internal_error, error.code + ": " + error.message);
  }
  return mcp_success_response_text(id, text);
}

// `result` is pasted in unchecked, so it must be one complete JSON value without a line feed. Id 7
// with {} gives {"id":7,"jsonrpc":"2.0","result":{}}.
std::string mcp_success_response_text(const json::Value& id, std::string_view result) {
  std::string text = "{\"id\":";
  // An id comes from the message, which was read as UTF-8, so it writes.
  (void)json::write(id, text);
  text += ",\"jsonrpc\":\"2.0\",\"result\":";
  text += result;
  text += '}';
  return text;
}

std::string mcp_error_response(const json::Value& id, McpErrorCode code, std::string_view message) {
  std::string text;
  (void)json::write(Value{{"error", Value{{"code", static_cast<int>(code)}, {"message", std::string(message)}}},
                          {"id", id},
                          {"jsonrpc", "2.0"}},
                    text);
  return text;
}

json::Value tool_input_schema(const json::Value* schema) {
  if (schema == nullptr) return Value{{"type", "object"}};
  if (is_object_schema(*schema)) return *schema;
  // Wrapping keeps the schema's own constraints under an object type: {"oneOf":[A,B]} has no
  // "type", so it becomes {"type":"object","allOf":[{"oneOf":[A,B]}]}.
  return Value{{"type", "object"}, {"allOf", Value::array({*schema})}};
}

json::Value tools_list_result(const json::Value& listing) {
  Value tools = Value::array();
  // A listing that is not an array gives an empty tool list, not an error.
  if (listing.is_array()) {
    for (const Value& entry : listing) {
      Value tool = Value::object();
      const Value* id = member(entry, "id");
      copy_member(tool, "name", id);
      copy_member(tool, "title", member(entry, "title"));
      // The id app.describe gives "TaVeLu action app.describe"; without a string id the prefix
      // stands alone.
      std::string description(tool_description_prefix);
      if (id != nullptr && id->is_string()) description += id->get_ref<const std::string&>();
      tool["description"] = std::move(description);
      tool["inputSchema"] = tool_input_schema(member(entry, "inputSchema"));
      Value annotations{{"openWorldHint", false}};
      copy_member(annotations, "readOnlyHint", member(entry, "readOnly"));
      tool["annotations"] = std::move(annotations);
      tools.push_back(std::move(tool));
    }
  }
  return Value{{"tools", std::move(tools)}};
}

namespace {

// Appends the tool call result of `outcome` to `text`.
void append_tool_call_result(std::string& text, Result<json::Value> outcome) {
  if (!outcome.ok()) {
    text += text_of(error_call_result(outcome.error()));
    return;
  }
  Value value = std::move(outcome).value();
  // Has to be worked out before the image branch moves the value away.
  const bool failed = result_reports_failure(value);
  const Value* mime_type = path(value, "result", "mimeType");
  const Value* data = path(value, "result", "data");
  // Only this exact type with string data goes out as an image; anything else falls through to the
  // text form below.
  if (is_text(mime_type, png_mime_type) && data != nullptr && data->is_string()) {
    Value image{{"type", "image"}, {"mimeType", std::string(png_mime_type)}, {"data", *data}};
    Value result{{"content", Value::array({std::move(image)})}, {"isError", failed}};
    // `data` points into the value, so the image had to copy it before this move. The image data
    // is therefore sent twice, once in "content" and once here.
    result["structuredContent"] = std::move(value);
    text += text_of(result);
    return;
  }
  // The value is written once and goes out both as the text element and as
  // the structured content; the scratch text is kept for the next call.
  thread_local std::string written;
  // The scratch text still holds what the previous call on this thread wrote.
  written.clear();
  if (auto wrote = json::write(value, written); !wrote.ok()) {
    text += text_of(error_call_result(action_error_from_json_error(std::move(wrote).error())));
    return;
  }
  // Room for the value twice, a quarter more for the escapes in its quoted copy, and 96 bytes for
  // the fixed parts: 1,000 written bytes reserve 2,346 more. This is only an estimate, and the
  // text still grows if the escapes need more.
  text.reserve(text.size() + 2 * written.size() + written.size() / 4 + 96);
  text += "{\"content\":[{\"text\":";
  // Quotes the written JSON as a string: {"a":1} goes out as "{\"a\":1}". The structured content
  // below takes the same bytes unquoted.
  StringSink sink{text};
  TextEmitter<StringSink> emitter(sink);
  (void)emitter.string(written);
  text += ",\"type\":\"text\"}],\"isError\":";
  text += failed ? "true" : "false";
  if (value.is_object()) {
    text += ",\"structuredContent\":";
    text += written;
  }
  text += '}';
  // Clearing keeps the capacity, so after a result over 1 MiB the scratch text is replaced;
  // otherwise the thread would hold that memory until it ends.
  if (written.capacity() > (std::size_t{1} << 20)) written = std::string();
}

}  // namespace

std::string tool_call_result(Result<json::Value> outcome) {
  std::string text;
  append_tool_call_result(text, std::move(outcome));
  return text;
}

// A failed action also comes back under "result", with isError set inside it, and never as a
// JSON-RPC error. The result is appended straight to the envelope, which saves a copy.
std::string tool_call_response(const json::Value& id, Result<json::Value> outcome) {
  std::string text = "{\"id\":";
  // An id comes from the message, which was read as UTF-8, so it writes.
  (void)json::write(id, text);
  text += ",\"jsonrpc\":\"2.0\",\"result\":";
  append_tool_call_result(text, std::move(outcome));
  text += '}';
  return text;
}

json::Value resources_list_result(const json::Value& described) {
  Value resources = Value::array();
  const Value* listed = path(described, "result", "resources");
  if (listed != nullptr && listed->is_array()) {
    for (const Value& entry : *listed) {
      Value resource{{"mimeType", std::string(json_mime_type)}};
      copy_member(resource, "uri", member(entry, "uri"));
      // The application's "id" becomes the protocol's "name".
      copy_member(resource, "name", member(entry, "id"));
      copy_member(resource, "title", member(entry, "title"));
      resources.push_back(std::move(resource));
    }
  }
  return Value{{"resources", std::move(resources)}};
}

Result<json::Value> resource_read_result(std::string_view name, std::string_view uri, const json::Value& read) {
  const Value* resources = path(read, "result", "resources");
  const Value* entry = resources != nullptr ? member(*resources, name) : nullptr;
  const Value* ok = entry != nullptr ? member(*entry, "ok") : nullptr;
  // An "ok" that is missing or not a boolean counts as a failure.
  const bool succeeded = ok != nullptr && ok->is_boolean() && ok->get<bool>();
  // {"ok":true,"value":{"w":4}} yields the text {"w":4}, while {"ok":false,"error":E} yields a
  // resource_error whose message is E as JSON. Without an entry for the name that message is null.
  const Value* carried = entry != nullptr ? member(*entry, succeeded ? "value" : "error") : nullptr;
  std::string text;
  if (auto written = json::write(carried != nullptr ? *carried : Value(nullptr), text); !written.ok())
    return fail(action_error_from_json_error(std::move(written).error()));
  if (!succeeded) return fail(make_action_error("resource_error", std::move(text)));
  return Value{{"contents", Value::array({Value{{"uri", std::string(uri)},
                                                {"mimeType", std::string(json_mime_type)},
                                                {"text", std::move(text)}}})}};
}

}  // namespace tavelu::automation
