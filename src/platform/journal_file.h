#pragma once
// Live replay journals: this user's journal folder, and a file written and
// read at explicit offsets (every write is whole or an error, every read
// exact), cut back to a length on demand.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "common/action_error.h"
#include "common/result.h"
#include "platform/process_files.h"

namespace tavelu::platform {

// "TaVeLu-replay" in this user's private runtime folder, made with mode 0700
// when missing and checked to be ours and closed to others.
Result<std::filesystem::path, IoError> private_journal_directory();

// The name of a new journal of this process, "<pid>-<nanoseconds>-<counter>.journal".
std::string new_journal_file_name(std::uint64_t nanoseconds, std::uint64_t counter);

// The journals of processes that have ended, removed from the journal
// folder as process_files.h says; nothing when the folder cannot be had.
RemovedFiles remove_journals_of_ended_processes();

class JournalFile {
 public:
  JournalFile() = default;
  JournalFile(JournalFile&& other) noexcept;
  JournalFile& operator=(JournalFile&& other) noexcept;
  JournalFile(const JournalFile&) = delete;
  JournalFile& operator=(const JournalFile&) = delete;
  ~JournalFile();

  // A new file, readable and writable by this user alone (mode 0600);
  // refused when the name exists, a link included. It stays locked while
  // this handle (or one moved from it) is open, so no later process takes
  // it for the journal of one that ended.
  static Result<JournalFile, IoError> create_new(const std::filesystem::path& path);
  // An existing file for writing (a second handle on a live journal); never
  // created, never truncated, never through a link.
  static Result<JournalFile, IoError> open_for_writing(const std::filesystem::path& path);

  bool is_open() const { return descriptor_ >= 0; }

  // Interrupted writes are retried; one that takes nothing fails with
  // "failed to write whole buffer".
  Result<void, IoError> write_all_at(std::uint64_t offset, std::span<const std::uint8_t> bytes);
  // Exactly bytes.size() bytes; the end of the file first gives "failed to
  // fill whole buffer".
  Result<void, IoError> read_exact_at(std::uint64_t offset, std::span<std::uint8_t> bytes) const;
  // Sets the end of the file.
  Result<void, IoError> set_length(std::uint64_t length);
  Result<void, IoError> sync();

 private:
  explicit JournalFile(int descriptor) : descriptor_(descriptor) {}
  int descriptor_ = -1;
};

}  // namespace tavelu::platform
