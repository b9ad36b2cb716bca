#pragma once
// Local stream sockets for the action service: a listener that admits only
// processes of this user, and the connections it hands out. Everything is
// non-blocking; callers wait with the wait_* calls and a time-out of their
// choice. Sends never raise SIGPIPE.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "common/action_error.h"
#include "common/result.h"

namespace tavelu::platform {

// This user's folder for sockets: private_runtime_directory (user_folders.h).
Result<std::filesystem::path, IoError> private_socket_directory();

// What one non-blocking transfer did.
enum class TransferState : std::uint8_t { moved, would_block, closed };
struct Transfer {
  TransferState state = TransferState::moved;
  std::size_t bytes = 0;
};

class LocalConnection {
 public:
  LocalConnection() = default;
  explicit LocalConnection(int descriptor) : descriptor_(descriptor) {}
  LocalConnection(LocalConnection&& other) noexcept;
  LocalConnection& operator=(LocalConnection&& other) noexcept;
  LocalConnection(const LocalConnection&) = delete;
  LocalConnection& operator=(const LocalConnection&) = delete;
  ~LocalConnection();

  bool is_open() const { return descriptor_ >= 0; }

  // What is there now, at most buffer.size() bytes; `closed` once the peer
  // has closed or reset its end.
  Result<Transfer, IoError> read_some(std::span<std::uint8_t> buffer);
  // What fits now. A peer that has gone is an error ("Broken pipe"), never a
  // signal.
  Result<Transfer, IoError> write_some(std::span<const std::uint8_t> bytes);
  // Whether the connection became readable (data, end of input or an error
  // to collect) or writable within `timeout`.
  Result<bool, IoError> wait_readable(std::chrono::milliseconds timeout);
  Result<bool, IoError> wait_writable(std::chrono::milliseconds timeout);

  void close();

 private:
  int descriptor_ = -1;
};

class LocalListener {
 public:
  // A new socket file at `path` with mode 0600; fails when anything already
  // has that name, so two services never share one.
  static Result<LocalListener, IoError> create(const std::filesystem::path& path);

  LocalListener() = default;
  LocalListener(LocalListener&& other) noexcept;
  LocalListener& operator=(LocalListener&& other) noexcept;
  LocalListener(const LocalListener&) = delete;
  LocalListener& operator=(const LocalListener&) = delete;
  // Closes the socket and removes its file when the file is still this one.
  ~LocalListener();

  const std::filesystem::path& path() const { return path_; }

  // Whether a client is waiting to be accepted within `timeout`.
  Result<bool, IoError> wait_for_client(std::chrono::milliseconds timeout);
  // The next waiting client whose user is this process's effective user;
  // a client of any other user is closed unread. Nothing when no client is
  // waiting (or the one waiting was refused or gave up).
  Result<std::optional<LocalConnection>, IoError> accept();
  // Whether clients can still reach this listener by its path: a cleaner of
  // the temporary folder, or anyone else, may have removed or replaced it.
  bool reachable() const;

 private:
  void release();

  int descriptor_ = -1;
  std::filesystem::path path_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

// A client connection to the socket at `path` (the peer's end is checked by
// the listener, not here).
Result<LocalConnection, IoError> connect_local_socket(const std::filesystem::path& path);

// What one attempt to connect to `path` finds, the connection closed again
// at once: a listener (its queue may be full), nobody (no socket file, or
// one no listener holds), or anything else (a file of another kind, a
// refusal of the system).
enum class SocketProbe : std::uint8_t { listening, nobody, other };
SocketProbe probe_local_socket(const std::filesystem::path& path);

// The same, tried again every `pause` until `give_up` while nobody is there to
// answer (no socket file, or one no listener holds) or the listener's queue
// is full; then, or on any other failure, the system's error.
Result<LocalConnection, IoError> connect_local_socket_until(const std::filesystem::path& path,
                                                            std::chrono::steady_clock::time_point give_up,
                                                            std::chrono::milliseconds pause);

}  // namespace tavelu::platform
