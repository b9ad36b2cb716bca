#pragma once
// The endpoint file: where a running desktop program tells console programs
// which socket its action service listens on.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/json/json.h"
#include "common/result.h"

namespace tavelu::automation {

struct Endpoint {
  std::uint32_t version = 1;
  std::uint32_t pid = 0;
  std::string pipe;
};

inline constexpr std::string_view endpoint_file_name = "session.json";
inline constexpr std::string_view endpoint_temp_file_name = "session.json.tmp";

inline constexpr std::size_t max_endpoint_file_bytes = 16384;
// A named pipe, device or socket in place of the file ("io").
inline constexpr std::string_view session_file_not_regular_text = "Session file is not a regular file";
// The file name every socket of the service begins with.
inline constexpr std::string_view endpoint_pipe_prefix = "tavelu-";

// The record as indented JSON, one member a line in the order version, pid,
// pipe, without a line feed after the closing brace.
// Refused when the pipe name is not UTF-8.
Result<std::string, json::Error> endpoint_text(const Endpoint& endpoint);

// The record in an endpoint file's text: an object (other keys skipped) or
// the array [version, pid, pipe], and nothing after it but whitespace.
// Faults carry their position.
Result<Endpoint, json::Error> parse_endpoint(std::string_view text);

// Reads an endpoint file for attaching to the desktop program: "io" when it
// cannot be read or is not a regular file, "ipc" / "Session file is too large" beyond 16384 bytes,
// "invalid_arguments" with the reader's fault, and "ipc" / "Invalid TaVeLu
// session file" unless the version is 1 and the pipe is an absolute socket
// path whose file name begins "tavelu-".
Result<Endpoint> read_endpoint_file(const std::filesystem::path& file);

// Replaces "session.json" in `config_dir` (made when missing) through
// "session.json.tmp"; failures have code "io".
Status write_endpoint_file(const std::filesystem::path& config_dir, const Endpoint& endpoint);

// Removes "session.json" from `config_dir` when it names `pipe`. A missing
// or unreadable file, or one another instance has written since, is left.
void remove_endpoint_file_naming(const std::filesystem::path& config_dir, std::string_view pipe);

}  // namespace tavelu::automation
