#pragma once
// Where an image or project reader takes its bytes: a file opened for
// reading, or bytes already in memory (tests and fuzzing); and the buffered
// reader every decoder pulls through.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "common/action_error.h"
#include "common/result.h"
#include "platform/input_file.h"

namespace tavelu::application {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to buffer.size() bytes; 0 only at the end.
  virtual Result<std::size_t, IoError> read(std::span<std::uint8_t> buffer) = 0;
  // Back to the first byte.
  virtual Result<void, IoError> rewind() = 0;
  // How many bytes there are, when that is known before reading them all (a
  // regular file, bytes in memory), so a header can be checked against it.
  virtual std::optional<std::uint64_t> size() const { return std::nullopt; }
};

class FileByteSource final : public ByteSource {
 public:
  explicit FileByteSource(platform::InputFile file) : file_(std::move(file)) {}
  Result<std::size_t, IoError> read(std::span<std::uint8_t> buffer) override { return file_.read(buffer); }
  Result<void, IoError> rewind() override { return file_.rewind(); }
  std::optional<std::uint64_t> size() const override;

 private:
  platform::InputFile file_;
};

class MemoryByteSource final : public ByteSource {
 public:
  explicit MemoryByteSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  Result<std::size_t, IoError> read(std::span<std::uint8_t> buffer) override;
  Result<void, IoError> rewind() override {
    at_ = 0;
    return {};
  }
  std::optional<std::uint64_t> size() const override { return bytes_.size(); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

// The end of the input inside an exact-length read.
inline constexpr const char* kEarlyEndText = "failed to fill whole buffer";

// Reads through an 8,192-byte buffer; a read at least that long with the
// buffer empty goes straight to the source.
class BufferedReader {
 public:
  static constexpr std::size_t kCapacity = 8192;

  explicit BufferedReader(ByteSource& source) : source_(source), buffer_(kCapacity) {}

  Result<std::size_t, IoError> read_some(std::span<std::uint8_t> out);
  // Exactly out.size() bytes, else kEarlyEndText at the end of the input.
  Result<void, IoError> read_exact(std::span<std::uint8_t> out);
  // The source back at its start and the buffer emptied.
  Result<void, IoError> rewind();
  // The source's size when it is known beforehand.
  std::optional<std::uint64_t> source_size() const { return source_.size(); }

 private:
  ByteSource& source_;
  std::vector<std::uint8_t> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

}  // namespace tavelu::application
