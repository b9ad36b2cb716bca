#include "automation/endpoint_file.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "common/action_error_json.h"
#include "common/json/json.h"
#include "platform/atomic_file.h"

namespace tavelu::automation {

namespace {

namespace fs = std::filesystem;

// Endpoint files are small; anything larger is not one of ours.
constexpr std::size_t max_endpoint_file_bytes = 16384;

// The pipe an endpoint file names, in the object or the array form; empty
// when the file does not hold one.
std::string pipe_named_in(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) return {};
  std::string text;
  text.resize(max_endpoint_file_bytes + 1);
  stream.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(stream.gcount()));
  if (text.size() > max_endpoint_file_bytes) return {};
  auto value = json::parse(text);
  if (!value.ok()) return {};
  const json::Value* pipe = nullptr;
  if (value->is_object() && value->contains("pipe")) pipe = &(*value)["pipe"];
  if (value->is_array() && value->size() == 3) pipe = &(*value)[2];
  return pipe != nullptr && pipe->is_string() ? pipe->get<std::string>() : std::string();
}

}  // namespace

Result<std::string, json::Error> endpoint_text(const Endpoint& endpoint) {
  std::string text = "{\n  \"version\": " + std::to_string(endpoint.version) + ",\n  \"pid\": " +
                     std::to_string(endpoint.pid) + ",\n  \"pipe\": ";
  TAVELU_TRY(json::write(json::Value(endpoint.pipe), text));
  text += "\n}";
  return text;
}

Status write_endpoint_file(const fs::path& config_dir, const Endpoint& endpoint) {
  std::error_code code;
  fs::create_directories(config_dir, code);
  if (code) return fail(action_error_from_io_error(IoError::from_error_code(code)));
  auto text = endpoint_text(endpoint);
  if (!text.ok()) return fail(action_error_from_json_error(std::move(text).error()));
  auto written = platform::write_file_atomically(config_dir / endpoint_file_name, *text,
                                                 config_dir / endpoint_temp_file_name);
  if (!written.ok()) return fail(action_error_from_io_error(std::move(written).error()));
  return {};
}

void remove_endpoint_file_naming(const fs::path& config_dir, std::string_view pipe) {
  const fs::path file = config_dir / endpoint_file_name;
  if (pipe.empty() || pipe_named_in(file) != pipe) return;
  std::error_code ignored;
  fs::remove(file, ignored);
}

}  // namespace tavelu::automation
