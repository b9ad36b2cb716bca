#pragma once
// Timed reads and writes on one service connection, and its framing: one
// message is one line of UTF-8 text of at most 8 MiB.

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/action_error.h"
#include "common/result.h"
#include "platform/local_socket.h"

namespace tavelu::automation {

// A message with its line feed may hold at most this many bytes.
inline constexpr std::size_t max_message_bytes = 8 * 1024 * 1024;
inline constexpr std::size_t pipe_buffer_bytes = 8192;

inline constexpr std::string_view message_too_long_text = "message exceeds 8 MB";
inline constexpr std::string_view timed_out_text = "Pipe I/O timed out";
inline constexpr std::string_view stopped_text = "Pipe service stopped";

struct PipeConnection {
  platform::LocalConnection& socket;
  const std::atomic<bool>& stop;
  // The whole read or write must be done by then.
  std::chrono::steady_clock::time_point deadline;
  // And no call may wait longer than this for a byte to move, so a client
  // that goes silent is dropped long before the deadline.
  std::chrono::milliseconds idle_timeout;
  // How often the stop flag and the clock are looked at while waiting.
  std::chrono::milliseconds poll_interval;
};

// Bytes read (0: the client has closed its end), or "Pipe I/O timed out",
// "Pipe service stopped" or the system's error.
Result<std::size_t, IoError> read_pipe_until_deadline(PipeConnection& connection, std::span<std::uint8_t> buffer);
// All of `bytes`, in pieces of at most 8,192 bytes, or one of those errors.
Result<void, IoError> write_pipe_until_deadline(PipeConnection& connection, std::span<const std::uint8_t> bytes);

// Where a framed reader takes its bytes from: what is there, at most the
// buffer's size; 0 at the end of input.
using ByteSource = std::function<Result<std::size_t, IoError>(std::span<std::uint8_t>)>;

// Reads through one 8,192-byte buffer, so bytes that follow a line (the
// client's acknowledgement sent right after its request) are kept for the
// next message. Scripts are framed the same way from their file.
class FramedReader {
 public:
  explicit FramedReader(PipeConnection& connection);
  explicit FramedReader(ByteSource source) : source_(std::move(source)) {}

  // One line with its line feed (a last line without one as it stands), or
  // nothing at the end of input, or an error: "message exceeds 8 MB", a text
  // that is not UTF-8, or a read error.
  Result<std::optional<std::string>, IoError> read_framed_message();

 private:
  ByteSource source_;
  std::array<std::uint8_t, pipe_buffer_bytes> buffer_{};
  std::size_t start_ = 0;
  std::size_t end_ = 0;
};

}  // namespace tavelu::automation
