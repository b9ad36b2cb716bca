/*
 * Turns a handler name and a JSON input into at most one host query and writes one JSON reply to
 * the caller's sink. `invoke` has `answer` vet the host, the input and the name, in that order,
 * before `run_handler` picks the query. `call_host_query` collects the host's answer in a local
 * buffer through `guarded_append` and parses it. Inside `Outcome` a result travels as `Json` and a
 * failure as `std::string`; `invoke` tells them apart by that type alone.
 */
#include "assistant.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "utf8_check.h"

namespace tavelu::assistant {

namespace {

using Json = nlohmann::json;

constexpr std::size_t response_limit = TAVELU_NATIVE_OUTPUT_MAX_BYTES;
constexpr unsigned default_cell = 16;
constexpr std::uint32_t minimum_host_size = 32;

// A handler's answer: a value to reply with, or a plain failure text.
using Outcome = std::variant<Json, std::string>;

// A null slice, a null pointer and a zero length all become an empty view. The view borrows the
// caller's bytes and is valid only as long as they are.
std::string_view slice_text(const TextSlice* text) {
  if (text == nullptr || text->ptr == nullptr || text->len == 0) return {};
  return {reinterpret_cast<const char*>(text->ptr), static_cast<std::size_t>(text->len)};
}

// The reader's description and where it stopped: "... at line L column C".
std::string parse_fault(const nlohmann::json::parse_error& error) {
  const std::string what = error.what();
  unsigned long line = 0;
  unsigned long column = 0;
  const std::size_t at = what.find("at line ");
  const std::size_t colon = what.find(": ", at == std::string::npos ? 0 : at);
  if (at != std::string::npos && colon != std::string::npos &&
      std::sscanf(what.c_str() + at, "at line %lu, column %lu", &line, &column) == 2)
    return what.substr(colon + 2) + " at line " + std::to_string(line) + " column " + std::to_string(column);
  return what;
}

// Empty text is a parse failure too, so a missing input is not taken for an empty object.
std::variant<Json, std::string> parse(std::string_view text) {
  try {
    return Json::parse(text);
  } catch (const nlohmann::json::parse_error& error) {
    return parse_fault(error);
  }
}

// `dump()` throws on a string that is not UTF-8. Within a handler `answer` catches that; thrown
// from `invoke` it reaches the guarded slot, which returns 1.
std::string compact(const Json& value) { return value.dump(); }

// The library's own sink for the host's answer to one query.
struct ResponseBuffer {
  std::string bytes;
};

int32_t append_response(void* user_data, const TextSlice* text) {
  auto* buffer = static_cast<ResponseBuffer*>(user_data);
  if (buffer == nullptr || text == nullptr || (text->ptr == nullptr && text->len != 0)) return 1;
  // Compared by subtraction because adding a huge length to the size could wrap. The buffer never
  // grows past the limit, so the difference cannot go below zero.
  if (text->len > response_limit - buffer->bytes.size()) return 1;
  buffer->bytes.append(slice_text(text));
  return 0;
}

// The host calls this from its own code, so a failed allocation must turn into a status here and
// not unwind through the host.
int32_t guarded_append(void* user_data, const TextSlice* text) noexcept {
  try {
    return append_response(user_data, text);
  } catch (...) {
    return 1;
  }
}

// Runs one action through the host: its "result", or the failure text.
Outcome call_host_query(const PluginHostApi& host, std::string_view action, const Json& request) {
  const std::string request_text = compact(request);
  ResponseBuffer buffer;
  const PluginOutputSink sink{&buffer, guarded_append};
  // The slices, the sink and the buffer all point into this frame and are good only until `query`
  // returns.
  const TextSlice action_slice{reinterpret_cast<const uint8_t*>(action.data()), action.size()};
  const TextSlice request_slice{reinterpret_cast<const uint8_t*>(request_text.data()), request_text.size()};
  const int32_t status = host.query(host.user_data, &action_slice, &request_slice, &sink);
  auto response = parse(buffer.bytes);
  // The answer is parsed before the status is looked at, so an empty or malformed answer is
  // reported as a parse failure whatever the status.
  if (auto* fault = std::get_if<std::string>(&response)) return std::move(*fault);
  Json& answer = std::get<Json>(response);
  // The host's whole answer becomes the failure text, so `{"error":"x"}` ends up as a string
  // inside the error that `invoke` writes.
  if (status != 0) return compact(answer);
  // With a zero status, an answer without a "result" counts as success with a null value.
  if (!answer.is_object()) return Json(nullptr);
  const auto result = answer.find("result");
  return result != answer.end() ? std::move(*result) : Json(nullptr);
}

Outcome read_context(const PluginHostApi& host) {
  const Json request = {{"resources", Json::array({"document.active", "workspace.documents", "painting.tool",
                                                   "input.pointer", "native_paint.stats"})}};
  return call_host_query(host, "context.read", request);
}

Outcome paint_checkerboard(const PluginHostApi& host, const Json& input) {
  Json cell = default_cell;
  if (input.is_object()) {
    const auto given = input.find("cell");
    // Only a non-negative integer replaces the default: -3, 16.5 or "8" leaves the cell at 16 and
    // raises no error.
    if (given != input.end() && given->is_number_unsigned()) cell = *given;
  }
  Json steps = Json::array();
  steps.push_back({{"id", "before"},
                   {"action", "context.read"},
                   {"args", {{"resources", Json::array({"document.active", "native_paint.stats"})}}}});
  steps.push_back({{"id", "paint"}, {"action", "native.checkerboard"}, {"args", {{"cell", cell}}}});
  steps.push_back({{"id", "after"}, {"action", "canvas.state"}});
  return call_host_query(host, "pipeline.run", Json{{"steps", std::move(steps)}});
}

Outcome run_handler(std::string_view handler, const PluginHostApi& host, const Json& input) {
  if (handler == "checkerboard") return paint_checkerboard(host, input);
  if (handler == "context") return read_context(host);
  return std::string("unknown handler");
}

Outcome answer(const TextSlice* handler, const TextSlice* input, const PluginHostApi* host) {
  if (host == nullptr) return std::string("missing host");
  // Tested left to right, so `query` is read only from a record of the right version and
  // sufficient size.
  if (host->header.version != TAVELU_ABI_VERSION || host->header.size < minimum_host_size || host->query == nullptr)
    return std::string("incompatible host");
  auto parsed = parse(slice_text(input));
  if (auto* fault = std::get_if<std::string>(&parsed)) return std::move(*fault);
  const std::string_view name = slice_text(handler);
  if (std::optional<std::string> fault = utf8_fault(name)) return std::move(*fault);
  // Catching here lets the caller still receive an error reply; the slot's own guard could give
  // only a status.
  try {
    return run_handler(name, *host, std::get<Json>(parsed));
  } catch (...) {
    return std::string("plugin panicked");
  }
}

}  // namespace

int32_t invoke(void*, const TextSlice* handler, const TextSlice* input, const PluginHostApi* host,
               const PluginOutputSink* sink) {
  Outcome outcome = answer(handler, input, host);
  const bool failed = std::holds_alternative<std::string>(outcome);
  const Json reply = failed ? Json{{"error", std::get<std::string>(outcome)}} : std::move(std::get<Json>(outcome));
  const std::string text = compact(reply);
  if (sink == nullptr || sink->write_output == nullptr) return 1;
  const TextSlice slice{reinterpret_cast<const uint8_t*>(text.data()), text.size()};
  const int32_t written = sink->write_output(sink->user_data, &slice);
  // A failure returns 1 even when its error text was delivered, so the sink may hold a reply in
  // either case.
  return written != 0 || failed ? 1 : 0;
}

}  // namespace tavelu::assistant
