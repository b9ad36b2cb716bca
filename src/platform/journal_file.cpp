/*
 * Makes journal files in a private folder of the user and reads and writes them at explicit
 * offsets. The process id in a journal's name and the lock taken by create_new mark it as in use
 * for the clean-up of ended processes' files. Since pwrite and pread take the offset with each
 * call, two handles on one journal do not disturb each other's position.
 */
#include "platform/journal_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <string>

#include "platform/user_folders.h"

namespace tavelu::platform {

namespace {

auto os_failure(int number) { return fail(IoError::from_errno(number)); }

constexpr std::string_view journal_suffix = ".journal";

// Whether offset + size stays within off_t. The sum itself could wrap round, so the size is
// compared with the room left: with offset = max - 10, a size of 10 fits and 11 does not.
bool offset_fits(std::uint64_t offset, std::size_t size) {
  constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
  return offset <= max && size <= max - offset;
}

}  // namespace

Result<std::filesystem::path, IoError> private_journal_directory() {
  auto base = private_runtime_directory("Journal folder");
  if (!base.ok()) return fail(std::move(base).error());
  const std::filesystem::path folder = *base / "TaVeLu-replay";
  // A folder that exists already is no failure here, but it may have another owner or mode, so
  // checked_private_folder has the last word on both cases.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return fail(IoError{"Journal folder " + folder.string() + " cannot be made: " + IoError::from_errno(errno).text});
  return checked_private_folder(folder, "Journal folder");
}

std::string new_journal_file_name(std::uint64_t nanoseconds, std::uint64_t counter) {
  return own_process_file_name("", journal_suffix, nanoseconds, counter);
}

RemovedFiles remove_journals_of_ended_processes() {
  auto folder = private_journal_directory();
  if (!folder.ok()) return {};
  return remove_files_of_ended_processes(*folder, "", journal_suffix, ProcessFileKind::journal);
}

JournalFile::JournalFile(JournalFile&& other) noexcept : descriptor_(other.descriptor_) { other.descriptor_ = -1; }

JournalFile& JournalFile::operator=(JournalFile&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = other.descriptor_;
    other.descriptor_ = -1;
  }
  return *this;
}

JournalFile::~JournalFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

Result<JournalFile, IoError> JournalFile::create_new(const std::filesystem::path& path) {
  const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (descriptor < 0) return os_failure(errno);
  // A file no one else has opened yet; without a lock (a file system
  // without them) the journal works all the same, and only the process id
  // in its name keeps it.
  (void)::flock(descriptor, LOCK_EX | LOCK_NB);
  return JournalFile(descriptor);
}

Result<JournalFile, IoError> JournalFile::open_for_writing(const std::filesystem::path& path) {
  // Write-only, so read_exact_at on this handle fails with EBADF. It takes no lock of its own, and
  // closing it leaves the lock of create_new's handle in place.
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return os_failure(errno);
  return JournalFile(descriptor);
}

Result<void, IoError> JournalFile::write_all_at(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  if (!offset_fits(offset, bytes.size())) return os_failure(EFBIG);
  std::size_t done = 0;
  while (done < bytes.size()) {
    // pwrite may take only a part. For 100 bytes at offset 4096 of which 60 are taken, the next
    // round writes the other 40 at 4156. After an error, the part already written stays in the
    // file.
    const ssize_t written = ::pwrite(descriptor_, bytes.data() + done, bytes.size() - done,
                                     static_cast<off_t>(offset + done));
    if (written < 0) {
      if (errno == EINTR) continue;
      return os_failure(errno);
    }
    // Without this, a write that takes nothing would repeat for ever.
    if (written == 0) return fail(IoError{"failed to write whole buffer"});
    done += static_cast<std::size_t>(written);
  }
  return {};
}

Result<void, IoError> JournalFile::read_exact_at(std::uint64_t offset, std::span<std::uint8_t> bytes) const {
  if (!offset_fits(offset, bytes.size())) return os_failure(EINVAL);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::pread(descriptor_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return os_failure(errno);
    }
    if (got == 0) return fail(IoError{"failed to fill whole buffer"});
    done += static_cast<std::size_t>(got);
  }
  return {};
}

Result<void, IoError> JournalFile::set_length(std::uint64_t length) {
  if (!offset_fits(length, 0)) return os_failure(EINVAL);
  // A shorter length drops the bytes after it; a longer one extends the file with zero bytes.
  while (::ftruncate(descriptor_, static_cast<off_t>(length)) != 0) {
    if (errno != EINTR) return os_failure(errno);
  }
  return {};
}

Result<void, IoError> JournalFile::sync() {
  if (::fsync(descriptor_) != 0) return os_failure(errno);
  return {};
}

}  // namespace tavelu::platform
