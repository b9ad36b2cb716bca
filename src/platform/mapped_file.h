#pragma once
// A file mapped read-only into memory: its pages are read when first
// touched and belong to the file, not to the process's heap, so reading a
// few tables of a large file costs only those pages, and unmapping gives
// them all back.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace tavelu::platform {

class MappedFile {
 public:
  // None when the file does not open, is empty, is not a regular file or is
  // larger than `limit` bytes.
  static std::optional<MappedFile> open(const std::filesystem::path& path, std::uintmax_t limit);
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  ~MappedFile();

  std::span<const unsigned char> bytes() const { return {data_, size_}; }

 private:
  MappedFile(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
  void release();
  const unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace tavelu::platform
