/*
 * Moves bytes over a local socket under time limits and cuts them into lines. Both transfer
 * functions try the socket first and wait only when nothing moved, in short slices, so that a stop
 * request or a passed limit is noticed soon. FramedReader draws on the read function, or on
 * another byte source, and keeps what follows a line for its next call.
 */
#include "automation/pipe_io.h"

#include <algorithm>
#include <cstring>

#include "common/utf8.h"

namespace tavelu::automation {

namespace {

using Clock = std::chrono::steady_clock;

IoError io_error(std::string_view text) { return IoError{std::string(text)}; }

// How long one wait may last: one poll interval, and never past the nearer limit.
std::chrono::milliseconds wait_slice(const PipeConnection& connection, Clock::time_point limit, Clock::time_point now) {
  // Rounded up so that a remainder under a millisecond does not become a wait of zero and spin:
  // with 12.3 ms left and a 50 ms interval, the wait is 13 ms.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(limit - now);
  return std::min(connection.poll_interval, left);
}

}  // namespace

Result<std::size_t, IoError> read_pipe_until_deadline(PipeConnection& connection, std::span<std::uint8_t> buffer) {
  if (buffer.empty()) return std::size_t{0};
  if (connection.stop.load()) return fail(io_error(stopped_text));
  // Fixed for the whole call, which returns as soon as any bytes move. The next call starts a
  // fresh idle time under the same deadline.
  const Clock::time_point limit = std::min(connection.deadline, Clock::now() + connection.idle_timeout);
  for (;;) {
    const Clock::time_point now = Clock::now();
    if (now >= limit) return fail(io_error(timed_out_text));
    auto transfer = connection.socket.read_some(buffer);
    if (!transfer.ok()) return fail(std::move(transfer).error());
    if (transfer->state == platform::TransferState::moved) return transfer->bytes;
    if (transfer->state == platform::TransferState::closed) return std::size_t{0};
    // Checked after the read, so bytes that arrived during a wait are still handed over even if
    // stop was set meanwhile.
    if (connection.stop.load()) return fail(io_error(stopped_text));
    auto waited = connection.socket.wait_readable(wait_slice(connection, limit, now));
    if (!waited.ok()) return fail(std::move(waited).error());
  }
}

Result<void, IoError> write_pipe_until_deadline(PipeConnection& connection, std::span<const std::uint8_t> bytes) {
  Clock::time_point limit = std::min(connection.deadline, Clock::now() + connection.idle_timeout);
  while (!bytes.empty()) {
    if (connection.stop.load()) return fail(io_error(stopped_text));
    const Clock::time_point now = Clock::now();
    if (now >= limit) return fail(io_error(timed_out_text));
    auto transfer = connection.socket.write_some(bytes.first(std::min(bytes.size(), pipe_buffer_bytes)));
    if (!transfer.ok()) return fail(std::move(transfer).error());
    // A move of zero bytes is no progress: it waits and does not renew the limit.
    if (transfer->state == platform::TransferState::moved && transfer->bytes > 0) {
      bytes = bytes.subspan(transfer->bytes);
      // Each piece written renews the idle time but never the deadline: with 1 s left and an idle
      // timeout of 2 s, the limit is 1 s away.
      limit = std::min(connection.deadline, Clock::now() + connection.idle_timeout);
      continue;
    }
    auto waited = connection.socket.wait_writable(wait_slice(connection, limit, now));
    if (!waited.ok()) return fail(std::move(waited).error());
  }
  return {};
}

// The source holds the connection by reference, so the connection must outlive the reader.
FramedReader::FramedReader(PipeConnection& connection)
    : source_([&connection](std::span<std::uint8_t> buffer) { return read_pipe_until_deadline(connection, buffer); }) {}

Result<std::optional<std::string>, IoError> FramedReader::read_framed_message() {
  std::string message;
  for (;;) {
    // Bytes left from an earlier call are used up before more are read.
    if (start_ == end_) {
      auto count = source_(buffer_);
      if (!count.ok()) return fail(std::move(count).error());
      if (*count == 0) {
        if (message.empty()) return std::optional<std::string>{};
        break;
      }
      start_ = 0;
      end_ = *count;
    }
    const auto* first = buffer_.data() + start_;
    const auto* feed = static_cast<const std::uint8_t*>(std::memchr(first, '\n', end_ - start_));
    // The line feed is taken with its line: from "ab\ncd" this takes 3 bytes and leaves "cd" for
    // the next call.
    const std::size_t take = feed != nullptr ? static_cast<std::size_t>(feed - first) + 1 : end_ - start_;
    // Tested before appending, so the message never grows past the limit.
    if (message.size() + take > max_message_bytes) return fail(io_error(message_too_long_text));
    message.append(reinterpret_cast<const char*>(first), take);
    start_ += take;
    if (feed != nullptr) break;
  }
  // Checked on the whole line, because one character's bytes may be split between two buffer
  // loads.
  const std::size_t valid = valid_utf8_prefix(message);
  if (valid != message.size()) return fail(IoError{"invalid UTF-8 sequence at byte " + std::to_string(valid)});
  return std::optional<std::string>(std::move(message));
}

}  // namespace tavelu::automation
