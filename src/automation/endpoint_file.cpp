/*
 * Writes, reads and withdraws the small JSON record that leads clients to the service's socket.
 * Reading and withdrawing share the bounded file read and the parser. The parser checks only the
 * form of the record; the version and the pipe name are checked on top of that when a client reads
 * the file to attach. Withdrawing compares the pipe name alone.
 */
#include "automation/endpoint_file.h"

#include <array>
#include <cerrno>
#include <span>
#include <system_error>

#include "common/action_error_json.h"
#include "common/json/json.h"
#include "common/json/record.h"
#include "common/json/text_reader.h"
#include "platform/atomic_file.h"
#include "platform/input_file.h"

namespace tavelu::automation {

namespace {

namespace fs = std::filesystem;

// The order matters: parse_endpoint switches on the index in this list, so 0 is version, 1 is pid
// and the rest is pipe. Change both together.
constexpr std::array<std::string_view, 3> endpoint_fields = {"version", "pid", "pipe"};
constexpr std::array<json::FieldRule, 3> endpoint_rules = {json::FieldRule::required, json::FieldRule::required,
                                                           json::FieldRule::required};
constexpr json::RecordShape endpoint_shape{"Endpoint", endpoint_fields, endpoint_rules, json::UnknownKeys::skip};

// At most one byte past the limit, so an oversized file is refused before
// it is read whole. Opened without waiting and refused unless regular, so a
// named pipe or a device in its place neither holds the caller nor is read.
Result<std::string, IoError> read_limited(const fs::path& file) {
  auto opened = platform::InputFile::open(file);
  if (!opened.ok()) return fail(std::move(opened).error());
  platform::InputFile input = std::move(opened).value();
  if (!input.is_regular()) {
    std::error_code ignored;
    // A directory gets the system's own error for it; if this query itself fails, the general text
    // below is used.
    if (fs::is_directory(file, ignored)) return fail(IoError::from_errno(EISDIR));
    return fail(IoError{std::string(session_file_not_regular_text)});
  }
  // Room for 16385 bytes: a file of exactly 16384 passes, while a longer one fills the buffer and
  // the callers refuse it by its size.
  std::string text(max_endpoint_file_bytes + 1, '\0');
  std::size_t filled = 0;
  // One read may return less than was asked for, so reading goes on until the end of the file or a
  // full buffer.
  while (filled < text.size()) {
    auto got = input.read(std::span(reinterpret_cast<std::uint8_t*>(text.data()) + filled, text.size() - filled));
    if (!got.ok()) return fail(std::move(got).error());
    if (*got == 0) break;
    filled += *got;
  }
  text.resize(filled);
  return text;
}

// Only the last path component is compared: "/run/tavelu-1-2-0" passes, "/tavelu-1/other" does
// not. An empty or relative path fails the first test.
bool names_our_socket(std::string_view pipe) {
  const fs::path path(pipe);
  return path.is_absolute() && path.filename().string().starts_with(endpoint_pipe_prefix);
}

}  // namespace

Result<std::string, json::Error> endpoint_text(const Endpoint& endpoint) {
  std::string text = "{\n  \"version\": " + std::to_string(endpoint.version) + ",\n  \"pid\": " +
                     std::to_string(endpoint.pid) + ",\n  \"pipe\": ";
  // The pipe name goes through the JSON writer because it may need escaping; the two numbers
  // cannot.
  TAVELU_TRY(json::write(json::Value(endpoint.pipe), text));
  text += "\n}";
  return text;
}

Result<Endpoint, json::Error> parse_endpoint(std::string_view text) {
  json::TextReader reader(text);
  Endpoint endpoint;
  const bool read = reader.read_record(endpoint_shape, [&](std::size_t field) {
    std::uint64_t number = 0;
    switch (field) {
      case 0:
        // The kU32 bound keeps the number within 32 bits, so the cast below loses nothing; the
        // same holds for pid.
        if (!reader.read_unsigned(number, json::kU32)) return false;
        endpoint.version = static_cast<std::uint32_t>(number);
        return true;
      case 1:
        if (!reader.read_unsigned(number, json::kU32)) return false;
        endpoint.pid = static_cast<std::uint32_t>(number);
        return true;
      default:
        return reader.read_string(endpoint.pipe);
    }
  });
  // finish() runs only after a good record and refuses trailing text; either fault is fetched from
  // the reader.
  if (!read || !reader.finish()) return fail(reader.take_error());
  return endpoint;
}

Result<Endpoint> read_endpoint_file(const fs::path& file) {
  auto text = read_limited(file);
  if (!text.ok()) return fail(action_error_from_io_error(std::move(text).error()));
  if (text->size() > max_endpoint_file_bytes) return fail(new_action_error("ipc", "Session file is too large"));
  auto endpoint = parse_endpoint(*text);
  if (!endpoint.ok()) return fail(action_error_from_json_error(std::move(endpoint).error()));
  if (endpoint->version != 1 || !names_our_socket(endpoint->pipe))
    return fail(new_action_error("ipc", "Invalid TaVeLu session file"));
  return std::move(endpoint).value();
}

Status write_endpoint_file(const fs::path& config_dir, const Endpoint& endpoint) {
  std::error_code code;
  fs::create_directories(config_dir, code);
  if (code) return fail(action_error_from_io_error(IoError::from_error_code(code)));
  // Built before the file is touched, so a pipe name that cannot be written leaves an existing
  // session file as it was.
  auto text = endpoint_text(endpoint);
  if (!text.ok()) return fail(action_error_from_json_error(std::move(text).error()));
  auto written = platform::write_file_atomically(config_dir / endpoint_file_name, *text,
                                                 config_dir / endpoint_temp_file_name);
  if (!written.ok()) return fail(action_error_from_io_error(std::move(written).error()));
  return {};
}

void remove_endpoint_file_naming(const fs::path& config_dir, std::string_view pipe) {
  const fs::path file = config_dir / endpoint_file_name;
  // An empty name would otherwise match a record whose pipe is empty.
  if (pipe.empty()) return;
  auto text = read_limited(file);
  if (!text.ok() || text->size() > max_endpoint_file_bytes) return;
  auto endpoint = parse_endpoint(*text);
  if (!endpoint.ok() || endpoint->pipe != pipe) return;
  // Withdrawing is best effort: a file that cannot be removed stays, and the caller is not told.
  std::error_code ignored;
  fs::remove(file, ignored);
}

}  // namespace tavelu::automation
