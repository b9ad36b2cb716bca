/*
 * Builds a same-user stream service on Unix sockets. A listener binds a socket file, remembers its
 * device and inode, and hands out connections whose peer has this process's effective user;
 * clients reach it through try_connect, which the three public connecting functions share. Both
 * ends are non-blocking once connected, so a caller alternates read_some or write_some with the
 * wait calls when it gets would_block. Each object owns its descriptor, -1 meaning none, and
 * moving passes it on.
 */
#include "platform/local_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/user_folders.h"

// Only EAGAIN is tested below: EWOULDBLOCK is the same number here.
static_assert(EWOULDBLOCK == EAGAIN);

namespace tavelu::platform {

namespace {

namespace fs = std::filesystem;

auto os_failure(int number) { return fail(IoError::from_errno(number)); }

void close_descriptor(int descriptor) {
  if (descriptor >= 0) ::close(descriptor);
}

// The name must be shorter than sun_path, so that the zeroed array still ends it with a null byte.
// An empty name is refused because Linux takes an address starting with a null byte as an abstract
// one, with no file behind it.
bool fill_address(const fs::path& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  const std::string& text = path.native();
  if (text.empty() || text.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, text.data(), text.size());
  return true;
}

Result<bool, IoError> wait_for(int descriptor, short events, std::chrono::milliseconds timeout) {
  pollfd entry{descriptor, events, 0};
  // poll takes a negative time-out as "wait for ever", so a negative one becomes 0, a test without
  // waiting. A count above INT_MAX is cut to it instead of overflowing the int.
  const auto milliseconds = std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 0, INT_MAX);
  const int ready = ::poll(&entry, 1, static_cast<int>(milliseconds));
  if (ready < 0) {
    // A signal ends the wait early and looks like a time-out; a caller that needs the full time
    // must check its own clock.
    if (errno == EINTR) return false;
    return os_failure(errno);
  }
  // poll also reports errors and hang-ups that were not asked for, so true means there is
  // something to collect, not that the next transfer succeeds.
  return ready > 0;
}

}  // namespace

Result<fs::path, IoError> private_socket_directory() { return private_runtime_directory("Socket folder"); }

// ---- LocalConnection ---------------------------------------------------------------

LocalConnection::LocalConnection(LocalConnection&& other) noexcept : descriptor_(other.descriptor_) {
  other.descriptor_ = -1;
}

LocalConnection& LocalConnection::operator=(LocalConnection&& other) noexcept {
  if (this != &other) {
    close();
    descriptor_ = other.descriptor_;
    other.descriptor_ = -1;
  }
  return *this;
}

LocalConnection::~LocalConnection() { close(); }

void LocalConnection::close() {
  close_descriptor(descriptor_);
  descriptor_ = -1;
}

Result<Transfer, IoError> LocalConnection::read_some(std::span<std::uint8_t> buffer) {
  for (;;) {
    const ssize_t count = ::recv(descriptor_, buffer.data(), buffer.size(), 0);
    if (count > 0) return Transfer{TransferState::moved, static_cast<std::size_t>(count)};
    // recv returns 0 both at the end of input and for an empty buffer; only the first means that
    // the peer has closed.
    if (count == 0) return Transfer{buffer.empty() ? TransferState::moved : TransferState::closed, 0};
    if (errno == EINTR) continue;
    if (errno == EAGAIN) return Transfer{TransferState::would_block, 0};
    // A peer that closed with our reply unread resets the connection: for
    // the reader that is the end of the input all the same.
    if (errno == ECONNRESET) return Transfer{TransferState::closed, 0};
    return os_failure(errno);
  }
}

Result<Transfer, IoError> LocalConnection::write_some(std::span<const std::uint8_t> bytes) {
  for (;;) {
    const ssize_t count = ::send(descriptor_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    // The count may be less than bytes.size(); the caller sends the rest itself.
    if (count >= 0) return Transfer{TransferState::moved, static_cast<std::size_t>(count)};
    if (errno == EINTR) continue;
    if (errno == EAGAIN) return Transfer{TransferState::would_block, 0};
    return os_failure(errno);
  }
}

Result<bool, IoError> LocalConnection::wait_readable(std::chrono::milliseconds timeout) {
  return wait_for(descriptor_, POLLIN, timeout);
}

Result<bool, IoError> LocalConnection::wait_writable(std::chrono::milliseconds timeout) {
  return wait_for(descriptor_, POLLOUT, timeout);
}

// ---- LocalListener -----------------------------------------------------------------

Result<LocalListener, IoError> LocalListener::create(const fs::path& path) {
  sockaddr_un address;
  if (!fill_address(path, address)) return os_failure(ENAMETOOLONG);
  const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (descriptor < 0) return os_failure(errno);
  // bind refuses a name that exists, whatever it is.
  if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // The name may belong to another service here, so this path closes the socket but leaves the
    // file alone.
    const int number = errno;
    ::close(descriptor);
    return os_failure(number);
  }
  // Nobody can connect before listen, so the mode is right before anyone tries.
  struct stat status {};
  // lstat records which file bind made, for reachable() to compare with later.
  if (::chmod(path.c_str(), 0600) != 0 || ::lstat(path.c_str(), &status) != 0 || ::listen(descriptor, 16) != 0) {
    // bind has made the file by now, so a failure must remove it too, or the name would stay taken
    // for the next create.
    const int number = errno;
    ::unlink(path.c_str());
    ::close(descriptor);
    return os_failure(number);
  }
  LocalListener listener;
  listener.descriptor_ = descriptor;
  listener.path_ = path;
  listener.device_ = status.st_dev;
  listener.inode_ = status.st_ino;
  return listener;
}

LocalListener::LocalListener(LocalListener&& other) noexcept
    : descriptor_(other.descriptor_), path_(std::move(other.path_)), device_(other.device_), inode_(other.inode_) {
  other.descriptor_ = -1;
}

LocalListener& LocalListener::operator=(LocalListener&& other) noexcept {
  if (this != &other) {
    // Must come before path_ and the inode are overwritten, as release() needs the old ones to
    // find its own file.
    release();
    descriptor_ = other.descriptor_;
    path_ = std::move(other.path_);
    device_ = other.device_;
    inode_ = other.inode_;
    other.descriptor_ = -1;
  }
  return *this;
}

LocalListener::~LocalListener() { release(); }

void LocalListener::release() {
  if (descriptor_ < 0) return;
  // Unlinked before the close, so that the file does not stand for a moment with no listener
  // behind it. If another listener has replaced the file, it is left in place.
  if (reachable()) ::unlink(path_.c_str());
  ::close(descriptor_);
  descriptor_ = -1;
}

bool LocalListener::reachable() const {
  struct stat status {};
  // lstat, so that a link put at the path counts as a replacement even when it leads to this
  // socket. Device and inode together identify the file.
  return descriptor_ >= 0 && ::lstat(path_.c_str(), &status) == 0 && S_ISSOCK(status.st_mode) &&
         status.st_dev == device_ && status.st_ino == inode_;
}

Result<bool, IoError> LocalListener::wait_for_client(std::chrono::milliseconds timeout) {
  return wait_for(descriptor_, POLLIN, timeout);
}

Result<std::optional<LocalConnection>, IoError> LocalListener::accept() {
  // On Linux an accepted socket does not inherit O_NONBLOCK from the listener, so both flags are
  // asked for again.
  const int descriptor = ::accept4(descriptor_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (descriptor < 0) {
    // Nothing waiting, or a client that gave up before it was taken.
    if (errno == EAGAIN || errno == EINTR || errno == ECONNABORTED || errno == EPROTO)
      return std::optional<LocalConnection>{};
    return os_failure(errno);
  }
  // Owned from here on, so a refused client is closed by the returns below.
  LocalConnection connection(descriptor);
  ucred peer{};
  socklen_t size = sizeof peer;
  // The kernel recorded these credentials at connect; the client does not send them. A refusal
  // returns the same empty result as an empty queue, so other clients may still be waiting.
  if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer ||
      peer.uid != ::geteuid()) {
    return std::optional<LocalConnection>{};
  }
  return std::optional<LocalConnection>(std::move(connection));
}

namespace {

// The connection, or the errno of the failure.
Result<LocalConnection, int> try_connect(const fs::path& path) {
  sockaddr_un address;
  if (!fill_address(path, address)) return fail(ENAMETOOLONG);
  const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (descriptor < 0) return fail(errno);
  // Closes the socket on each failure below, after errno has been put in the result.
  LocalConnection connection(descriptor);
  if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return fail(errno);
  // The wait_* calls stand in for blocking from here on.
  const int flags = ::fcntl(descriptor, F_GETFL);
  // F_SETFL replaces the status flags, so the present ones are passed along.
  if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) != 0) return fail(errno);
  return connection;
}

}  // namespace

Result<LocalConnection, IoError> connect_local_socket(const fs::path& path) {
  auto connected = try_connect(path);
  if (!connected.ok()) return os_failure(connected.error());
  return std::move(connected).value();
}

// A successful probe is a real client for the listener: its accept may hand out a connection that
// reads as closed at once.
SocketProbe probe_local_socket(const fs::path& path) {
  auto connected = try_connect(path);
  if (connected.ok()) return SocketProbe::listening;
  const int number = connected.error();
  if (number == EAGAIN) return SocketProbe::listening;
  if (number == ENOENT || number == ECONNREFUSED) return SocketProbe::nobody;
  return SocketProbe::other;
}

Result<LocalConnection, IoError> connect_local_socket_until(const fs::path& path,
                                                            std::chrono::steady_clock::time_point give_up,
                                                            std::chrono::milliseconds pause) {
  for (;;) {
    auto connected = try_connect(path);
    if (connected.ok()) return std::move(connected).value();
    const int number = connected.error();
    const bool nobody_there = number == ENOENT || number == ECONNREFUSED || number == EAGAIN;
    // Checked after an attempt, so there is at least one even when give_up has passed. With a
    // pause of 50 ms and give_up 120 ms away, quick attempts run at about 0, 50, 100 and 150 ms,
    // and the last one's error is returned.
    if (!nobody_there || std::chrono::steady_clock::now() >= give_up) return os_failure(number);
    std::this_thread::sleep_for(pause);
  }
}

}  // namespace tavelu::platform
