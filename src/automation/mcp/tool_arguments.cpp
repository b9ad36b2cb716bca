#include "automation/mcp/tool_arguments.h"

#include <cstddef>
#include <optional>

#include "automation/action_request.h"
#include "common/json/text_reader.h"

namespace tavelu::automation {

namespace {

struct Span {
  std::size_t start = 0;
  std::size_t size = 0;
};

// Where the value of the last member `key` of the object `text` stands,
// white space before it included; nothing when `text` is no object or has
// no such member.
std::optional<Span> last_member(std::string_view text, std::string_view key) {
  json::TextReader reader(text);
  json::TextReader::Container container;
  if (!reader.open_object(container, "object")) return std::nullopt;
  std::optional<Span> found;
  for (;;) {
    bool present = false;
    std::string_view name;
    if (!reader.next_key(container, present, name)) return std::nullopt;
    if (!present) return found;
    const bool wanted = name == key;
    if (!reader.read_colon()) return std::nullopt;
    const std::size_t start = reader.offset();
    if (!reader.skip_value()) return std::nullopt;
    if (wanted) found = Span{start, reader.offset() - start};
  }
}

}  // namespace

Result<void, json::Error> check_tool_arguments_keys(std::string_view message) {
  const std::optional<Span> params = last_member(message, "params");
  if (!params) return {};
  const std::optional<Span> arguments = last_member(message.substr(params->start, params->size), "arguments");
  if (!arguments) return {};
  const std::size_t start = params->start + arguments->start;
  auto checked = check_unique_argument_keys(message.substr(start, arguments->size));
  if (checked.ok()) return {};
  json::Error error = std::move(checked).error();
  // A message is one line, so the fault's column moves by where the
  // arguments begin in it.
  if (error.line == 1) error.column += start;
  return fail(std::move(error));
}

}  // namespace tavelu::automation
