/*
 * Builds and parses file names that carry a process id, and deletes files whose process has ended.
 * The folder sweep checks the name, then the process, then the owner and type, then whether
 * anything still holds the file; a check that fails keeps the file. The single-file removal learns
 * of the process from the file's bytes, through a callback, instead of from its name. Both compare
 * device and inode numbers again just before unlinking, so a file that was swapped in since the
 * first look stays.
 */
#include "platform/process_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>

#include "platform/file_system.h"
#include "platform/local_socket.h"
#include "platform/process.h"

namespace tavelu::platform {

namespace {

namespace fs = std::filesystem;

// Digits only, at most what a u64 holds; the rest of the text after them.
std::optional<std::uint64_t> take_number(std::string_view& text) {
  std::uint64_t value = 0;
  // For an unsigned type from_chars accepts neither a sign nor leading space. A number beyond 64
  // bits is an error too, and `text` then stays as it was.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{}) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return value;
}

bool take_hyphen(std::string_view& text) {
  if (text.empty() || text.front() != '-') return false;
  text.remove_prefix(1);
  return true;
}

// Owns one descriptor and closes it on every way out of a function. The -1 of a failed open may be
// held as well; it is not closed. Copying is off because two owners would close the same number
// twice.
class Descriptor {
 public:
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  int get() const { return descriptor_; }
  bool valid() const { return descriptor_ >= 0; }

 private:
  int descriptor_;
};

// An inode number is unique only within its device, so both must match.
bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The entry as it is now, never through a link.
std::optional<struct stat> entry_status(int folder, const char* name) {
  struct stat status {};
  if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  return status;
}

// A journal nobody holds: its lock is free (taken here until the removal).
bool remove_unheld_journal(int folder, const std::string& name, const struct stat& seen) {
  // O_NONBLOCK keeps the open from waiting for a writer if a FIFO has taken the name; the fstat
  // below then turns it away.
  const Descriptor file(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file.valid()) return false;
  struct stat opened {};
  if (::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode) || !same_file(opened, seen)) return false;
  // With LOCK_NB a lock held elsewhere fails at once instead of stalling the sweep. The lock goes
  // when `file` closes, after the unlink.
  if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) return false;
  // unlinkat goes by name and not by descriptor, so the name must still lead to the file locked
  // above.
  const auto now = entry_status(folder, name.c_str());
  if (!now || !same_file(*now, opened)) return false;
  return ::unlinkat(folder, name.c_str(), 0) == 0;
}

// A socket no listener holds. Its name is unique to the process that made
// it, so nobody binds it again while the file is there.
bool remove_unheld_socket(int folder, const fs::path& path, const std::string& name, const struct stat& seen) {
  if (probe_local_socket(path) != SocketProbe::nobody) return false;
  const auto now = entry_status(folder, name.c_str());
  if (!now || !S_ISSOCK(now->st_mode) || !same_file(*now, seen)) return false;
  return ::unlinkat(folder, name.c_str(), 0) == 0;
}

}  // namespace

std::string own_process_file_name(std::string_view prefix, std::string_view suffix, std::uint64_t nanoseconds,
                                  std::uint64_t counter) {
  std::string name(prefix);
  name += std::to_string(current_process_id()) + "-" + std::to_string(nanoseconds) + "-" + std::to_string(counter);
  name += suffix;
  return name;
}

// With prefix "a-" and suffix ".s", "a-12-34-5.s" leaves "12-34-5" and gives 12, while "a-12-34.s"
// gives none because the third number is not there.
std::optional<std::uint64_t> process_file_owner(std::string_view name, std::string_view prefix,
                                                std::string_view suffix) {
  // The size test catches a prefix and suffix that overlap: with "ab" and "b", the name "ab"
  // passes both other tests, but 2 is less than 3 and the subtraction below would wrap.
  if (!name.starts_with(prefix) || !name.ends_with(suffix) || name.size() < prefix.size() + suffix.size())
    return std::nullopt;
  std::string_view rest = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  const auto owner = take_number(rest);
  // Each call cuts its part off the front of `rest`, so the order of these tests is the order of
  // the name's parts.
  if (!owner || !take_hyphen(rest) || !take_number(rest) || !take_hyphen(rest) || !take_number(rest) || !rest.empty())
    return std::nullopt;
  return owner;
}

RemovedFiles remove_files_of_ended_processes(const fs::path& folder, std::string_view prefix, std::string_view suffix,
                                             ProcessFileKind kind) {
  RemovedFiles removed;
  const Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!directory.valid()) return removed;
  // Only names come from the listing; every check and removal goes through
  // the folder opened here.
  auto entries = list_directory(folder);
  if (!entries.ok()) return removed;
  for (const fs::path& entry : *entries) {
    const std::string name = entry.filename().string();
    const auto owner = process_file_owner(name, prefix, suffix);
    if (!owner || !process_has_ended(*owner)) continue;
    const auto status = entry_status(directory.get(), name.c_str());
    if (!status || status->st_uid != ::geteuid()) continue;
    const bool gone = kind == ProcessFileKind::journal
                          ? S_ISREG(status->st_mode) && remove_unheld_journal(directory.get(), name, *status)
                          : S_ISSOCK(status->st_mode) &&
                                remove_unheld_socket(directory.get(), folder / name, name, *status);
    if (!gone) continue;
    ++removed.count;
    // The size is from the status taken before the removal, as the name can no longer be asked.
    removed.bytes += static_cast<std::uint64_t>(status->st_size);
  }
  return removed;
}

bool remove_file_of_ended_process(const fs::path& path, std::size_t max_bytes,
                                  const std::function<bool(std::string_view bytes)>& ended) {
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file.valid()) return false;
  struct stat opened {};
  if (::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid() ||
      static_cast<std::uint64_t>(opened.st_size) > max_bytes)
    return false;
  std::string bytes(static_cast<std::size_t>(opened.st_size), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(file.get(), bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    // A read of 0 here means the file became shorter than its status said; it is kept, since
    // `ended` must not judge partial bytes.
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  if (!ended(bytes)) return false;
  struct stat now {};
  if (::lstat(path.c_str(), &now) != 0 || !same_file(now, opened)) return false;
  return ::unlink(path.c_str()) == 0;
}

}  // namespace tavelu::platform
