#pragma once
// A file opened for reading in pieces, for readers that stream a file of any
// size (image decoders, project readers) instead of taking it whole.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "common/action_error.h"
#include "common/result.h"

namespace tavelu::platform {

class InputFile {
 public:
  // Opening never waits: a named pipe without a writer opens and reads as
  // empty. `follow_links` false refuses a symbolic link at the last
  // component ("Too many levels of symbolic links").
  static Result<InputFile, IoError> open(const std::filesystem::path& path, bool follow_links = true);

  InputFile() = default;
  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&& other) noexcept;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  // Up to buffer.size() bytes at the current position; 0 only at the end.
  Result<std::size_t, IoError> read(std::span<std::uint8_t> buffer);
  // Back to the first byte (fails on pipes and other unseekable files).
  Result<void, IoError> rewind();
  // The size of a regular file now.
  Result<std::uint64_t, IoError> size() const;
  // Whether the open file is a regular file (not a folder, device or pipe).
  bool is_regular() const { return regular_; }
  // Where the open file is now, every link resolved, as the system names the
  // descriptor: a check made on a path before opening it is made again on
  // what was opened.
  Result<std::filesystem::path, IoError> opened_path() const;

 private:
  explicit InputFile(int descriptor, bool regular) : descriptor_(descriptor), regular_(regular) {}
  int descriptor_ = -1;
  bool regular_ = false;
};

}  // namespace tavelu::platform
