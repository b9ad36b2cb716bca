/*
 * Replaces files whole and creates new files under names that must still be free. A replacement is
 * written to a temporary file, synced and renamed over the target, and the folder is synced last,
 * so a reader opening the target finds the old content or the new. A NewFile passes bytes straight
 * to its descriptor or, when created streamed, gathers them in an aligned buffer for direct
 * writes. Its content is complete only once finish() has succeeded.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace tavelu::platform {

namespace {

namespace fs = std::filesystem;

auto os_failure(int number) { return fail(IoError::from_errno(number)); }

// fsync on a descriptor; the descriptor is closed either way.
Result<void, IoError> sync_and_close(int descriptor) {
  const int synced = ::fsync(descriptor);
  // Saved at once because close may overwrite errno; a failed sync is reported in preference to a
  // failed close.
  const int sync_error = errno;
  if (::close(descriptor) != 0 && synced == 0 && errno != EINTR) return os_failure(errno);
  if (synced != 0) return os_failure(sync_error);
  return {};
}

// Makes a rename into the folder of `file` durable.
Result<void, IoError> sync_folder_of(const fs::path& file) {
  fs::path folder = file.parent_path();
  // A bare file name has an empty parent path, which open would refuse; it means the current
  // folder.
  if (folder.empty()) folder = ".";
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return os_failure(errno);
  return sync_and_close(descriptor);
}

// Flushes a regular file's data before it takes the target's name. Anything
// else (missing, a symlink, a pipe) is left to rename, which moves it or fails.
Result<void, IoError> flush_regular_file(const fs::path& file) {
  // O_NOFOLLOW makes a symlink fail to open, and O_NONBLOCK keeps a pipe without a writer from
  // blocking the call.
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return {};
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    return {};
  }
  return sync_and_close(descriptor);
}

// A write may take fewer bytes than offered, so the loop goes on from the first byte not yet taken
// until the span is empty.
Result<void, IoError> write_all(int descriptor, std::span<const std::uint8_t> bytes) {
  // Single writes stay below what the kernel accepts in one call.
  constexpr std::size_t max_write = std::size_t{1} << 30;
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), std::min(bytes.size(), max_write));
    if (written < 0) {
      if (errno == EINTR) continue;
      return os_failure(errno);
    }
    // Without this check a write that makes no progress would repeat forever.
    if (written == 0) return fail(IoError{"failed to write whole buffer"});
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return {};
}

}  // namespace

// The process id separates running processes, and the counter separates calls in one process that
// read the same clock value. Process 41 at time 900 gets prefix + "41-900-0" + suffix on its first
// call.
std::string own_name(std::string_view prefix, std::string_view suffix) {
  static std::atomic<std::uint64_t> counter{0};
  const auto nanoseconds =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  return std::string(prefix) + std::to_string(::getpid()) + "-" + std::to_string(nanoseconds) + "-" +
         std::to_string(counter.fetch_add(1)) + std::string(suffix);
}

// The order matters: syncing the data first keeps the new name from pointing at unwritten content
// after a crash. An error from the last step arrives when `target` has already been replaced.
Result<void, IoError> replace_file_atomically(const fs::path& source, const fs::path& target) {
  TAVELU_TRY(flush_regular_file(source));
  if (::rename(source.c_str(), target.c_str()) != 0) return os_failure(errno);
  return sync_folder_of(target);
}

// `temp_path` must be on the target's file system, since rename cannot cross between two. Whatever
// had that name before is removed.
Result<void, IoError> write_file_atomically(const fs::path& target,
                                            std::span<const std::uint8_t> bytes,
                                            const fs::path& temp_path) {
  // A leftover from an interrupted run would make the O_EXCL open below fail; a missing file is
  // the normal case.
  if (::unlink(temp_path.c_str()) != 0 && errno != ENOENT) return os_failure(errno);
  const int descriptor =
      ::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (descriptor < 0) return os_failure(errno);

  auto written = write_all(descriptor, bytes);
  // The write error is the one to report, so the result of this close is ignored.
  if (!written.ok()) ::close(descriptor);
  else written = sync_and_close(descriptor);
  if (written.ok()) written = replace_file_atomically(temp_path, target);
  // After a successful move the name is gone already; otherwise it is ours.
  if (!written.ok()) ::unlink(temp_path.c_str());
  return written;
}

Result<void, IoError> write_file_atomically(const fs::path& target, std::string_view text,
                                            const fs::path& temp_path) {
  return write_file_atomically(
      target, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), temp_path);
}

// The temporary file sits beside the target, which keeps the rename within one folder.
Result<void, IoError> write_file_via_own_temp(const fs::path& target, std::span<const std::uint8_t> bytes) {
  fs::path temp = target.parent_path();
  return write_file_atomically(target, bytes, temp / own_name(".tavelu-", ".tmp"));
}

struct NewFile::Staging {
  // Direct transfers want the buffer, the length and the file offset on
  // block boundaries; a page covers every block size in use. The buffer is
  // written whenever it is full, so the offset stays on a boundary.
  static constexpr std::size_t kAlignment = 4096;
  // aligned_alloc wants a multiple of the alignment: 8 MiB is 2048 blocks of 4096 bytes.
  static constexpr std::size_t kBytes = std::size_t{8} << 20;
  std::uint8_t* buffer = nullptr;
  std::size_t used = 0;
  bool direct = false;
};

// The buffer comes from aligned_alloc and the struct from new, so each needs its own release.
void NewFile::FreeStaging::operator()(Staging* staging) const {
  std::free(staging->buffer);
  delete staging;
}

// O_EXCL checks and creates in one step. A name already taken gives an empty optional, not an
// error, so the caller can try another.
Result<std::optional<NewFile>, IoError> NewFile::create(const fs::path& path) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (descriptor >= 0) return std::optional<NewFile>(NewFile(descriptor));
  if (errno == EEXIST) return std::optional<NewFile>();
  return os_failure(errno);
}

Result<std::optional<NewFile>, IoError> NewFile::create_streamed(const fs::path& path) {
  auto created = create(path);
  if (!created.ok() || !created->has_value()) return created;
  NewFile& file = **created;
  auto* buffer = static_cast<std::uint8_t*>(std::aligned_alloc(Staging::kAlignment, Staging::kBytes));
  // Without a buffer the file still works; its writes go unstaged.
  if (buffer == nullptr) return created;
  file.staging_.reset(new Staging{buffer, 0, false});
  // Asked after the file exists: a file system without direct transfers
  // would refuse the open only after creating the name.
  const int flags = ::fcntl(file.descriptor_, F_GETFL);
  file.staging_->direct = flags >= 0 && ::fcntl(file.descriptor_, F_SETFL, flags | O_DIRECT) == 0;
  return created;
}

// The source is left with -1, so only one object ever closes the descriptor.
NewFile::NewFile(NewFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), staging_(std::move(other.staging_)) {}

NewFile& NewFile::operator=(NewFile&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
    staging_ = std::move(other.staging_);
  }
  return *this;
}

// Only closes: bytes still staged are dropped and nothing is synced unless finish() ran first.
NewFile::~NewFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

// With staging, success may only mean that the bytes were buffered; a disk error can then surface
// in a later call or in finish().
Result<void, IoError> NewFile::write_all(std::span<const std::uint8_t> bytes) {
  if (!staging_) return platform::write_all(descriptor_, bytes);
  // `bytes` is captured by reference, so each call takes its piece from the front of what is left.
  return write_filled(bytes.size(), [&bytes](std::span<std::uint8_t> piece) -> Result<void, IoError> {
    std::memcpy(piece.data(), bytes.data(), piece.size());
    bytes = bytes.subspan(piece.size());
    return {};
  });
}

// `fill` must write the whole span it is given, and is called once per piece, in file order.
// Unstaged pieces hold at most 1 MiB, so 2.5 MiB takes three calls.
Result<void, IoError> NewFile::write_filled(std::uint64_t length, const Fill& fill) {
  if (!staging_) {
    std::vector<std::uint8_t> piece(static_cast<std::size_t>(std::min<std::uint64_t>(length, 1 << 20)));
    while (length > 0) {
      const std::span<std::uint8_t> next(piece.data(), static_cast<std::size_t>(std::min<std::uint64_t>(length, piece.size())));
      TAVELU_TRY(fill(next));
      TAVELU_TRY(platform::write_all(descriptor_, next));
      length -= next.size();
    }
    return {};
  }
  Staging& staging = *staging_;
  while (length > 0) {
    // With 5 MiB staged and 10 MiB to add, the first piece is 3 MiB, which fills and empties the
    // buffer; the other 7 MiB stay staged. Room is never zero here, because a full buffer is
    // written at once.
    const std::size_t room = Staging::kBytes - staging.used;
    const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(length, room));
    TAVELU_TRY(fill({staging.buffer + staging.used, size}));
    staging.used += size;
    length -= size;
    if (staging.used == Staging::kBytes) TAVELU_TRY(write_staged());
  }
  return {};
}

// Whole blocks go directly while the file takes them; a refusal or a short
// write, and the tail of the file, go through the page cache.
Result<void, IoError> NewFile::write_staged() {
  Staging& staging = *staging_;
  // The count is reset before writing, so a failed write does not leave these bytes staged for a
  // second attempt.
  std::span<const std::uint8_t> pending(staging.buffer, std::exchange(staging.used, 0));
  while (staging.direct && pending.size() >= Staging::kAlignment) {
    // Rounds down to whole blocks: of 10000 bytes, 8192 go directly and 1808 are left for the page
    // cache.
    const std::size_t whole = pending.size() / Staging::kAlignment * Staging::kAlignment;
    const ssize_t written = ::write(descriptor_, pending.data(), whole);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno != EINVAL) return os_failure(errno);
    if (written > 0) pending = pending.subspan(static_cast<std::size_t>(written));
    if (written != static_cast<ssize_t>(whole)) break;
  }
  if (pending.empty()) return {};
  // The flag must go before the rest is written, as its length or address may be off a block
  // boundary. Later writes stay buffered too.
  if (staging.direct) {
    const int flags = ::fcntl(descriptor_, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor_, F_SETFL, flags & ~O_DIRECT) != 0) return os_failure(errno);
    staging.direct = false;
  }
  return platform::write_all(descriptor_, pending);
}

// Staged bytes must reach the descriptor before the sync. The descriptor is given up on success
// and failure alike, so this is the last call on the file; the folder entry is not synced here.
Result<void, IoError> NewFile::finish() {
  if (staging_) {
    if (auto written = write_staged(); !written.ok()) {
      ::close(std::exchange(descriptor_, -1));
      return written;
    }
  }
  return sync_and_close(std::exchange(descriptor_, -1));
}

}  // namespace tavelu::platform
