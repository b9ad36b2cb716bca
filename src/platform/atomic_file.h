#pragma once
// Files are replaced whole: data goes to a temporary name, reaches the disk,
// and only then takes the target's name, so a crash leaves either the old or
// the new file, never a torn one.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/action_error.h"
#include "common/result.h"

namespace tavelu::platform {

// Moves `source` over `target` (an existing target is replaced; a symlink at
// the target is replaced, not followed) and returns once the move is on disk.
// A regular source file is flushed first. On failure before the move the
// target is unchanged; a failure to flush the directory afterwards is still
// reported, with the new file already in place.
Result<void, IoError> replace_file_atomically(const std::filesystem::path& source,
                                              const std::filesystem::path& target);

// Writes `bytes` to `temp_path` (a stale file or symlink of that name is
// removed, never followed; the new file is created exclusively with mode 0644
// before the umask), flushes it and replaces `target` with it. On any failure
// the temporary file is gone and the target is unchanged. `temp_path` should
// sit in the target's folder: a move across file systems fails.
Result<void, IoError> write_file_atomically(const std::filesystem::path& target,
                                            std::span<const std::uint8_t> bytes,
                                            const std::filesystem::path& temp_path);
Result<void, IoError> write_file_atomically(const std::filesystem::path& target,
                                            std::string_view text,
                                            const std::filesystem::path& temp_path);

// A name no other writer takes at the same time: `prefix`, this process's
// id, the wall clock in nanoseconds, a counter of this process, `suffix`.
std::string own_name(std::string_view prefix, std::string_view suffix);

// The same through a temporary name of its own in the target's folder
// (hidden, unique in this process and among live processes), so writers of
// one target in several processes at once never meet on a temporary name.
Result<void, IoError> write_file_via_own_temp(const std::filesystem::path& target,
                                              std::span<const std::uint8_t> bytes);

// A file made new for writing: created exclusively (an existing name, a
// symbolic link included, is never opened or followed) with mode 0644 before
// the umask. Closed unflushed when dropped; `finish` makes it durable.
class NewFile {
 public:
  // None when something already has that name.
  static Result<std::optional<NewFile>, IoError> create(const std::filesystem::path& path);
  // The same for a large file written front to back: its bytes gather in an
  // aligned buffer and go to the disk past the page cache, so hundreds of
  // megabytes claim no cache pages on their way (a file system that refuses
  // that takes them the usual way). Reading it back soon after costs a read
  // from the disk.
  static Result<std::optional<NewFile>, IoError> create_streamed(const std::filesystem::path& path);

  NewFile(NewFile&& other) noexcept;
  NewFile& operator=(NewFile&& other) noexcept;
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;
  ~NewFile();

  // Every byte, retrying interrupted writes; a write that takes nothing
  // fails with "failed to write whole buffer".
  Result<void, IoError> write_all(std::span<const std::uint8_t> bytes);
  // `length` bytes that `fill` writes in place, piece after piece in order
  // (into the file's own buffer when it has one), so a copy from elsewhere
  // needs no buffer of its own. A failure of `fill` is the write's failure.
  using Fill = std::function<Result<void, IoError>(std::span<std::uint8_t> piece)>;
  Result<void, IoError> write_filled(std::uint64_t length, const Fill& fill);
  // Flushes the data to disk and closes the file.
  Result<void, IoError> finish();

 private:
  struct Staging;
  struct FreeStaging {
    void operator()(Staging* staging) const;
  };
  explicit NewFile(int descriptor) : descriptor_(descriptor) {}
  Result<void, IoError> write_staged();
  int descriptor_ = -1;
  std::unique_ptr<Staging, FreeStaging> staging_;
};

}  // namespace tavelu::platform
