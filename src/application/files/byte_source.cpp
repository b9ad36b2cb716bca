/*
 * Hands decoders bytes from a file or from memory through one shared buffer. Bytes from begin_ up
 * to end_ are fetched but not yet delivered; read_some refills once they run out, and read_exact
 * repeats it until the span is full.
 */
#include "application/files/byte_source.h"

#include <algorithm>
#include <cstring>

namespace tavelu::application {

std::optional<std::uint64_t> FileByteSource::size() const {
  if (!file_.is_regular()) return std::nullopt;
  auto size = file_.size();
  if (!size.ok()) return std::nullopt;
  return *size;
}

Result<std::size_t, IoError> MemoryByteSource::read(std::span<std::uint8_t> buffer) {
  // at_ starts at 0 and grows by at most what remains, so the subtraction can't wrap.
  const std::size_t n = std::min(buffer.size(), bytes_.size() - at_);
  if (n > 0) std::memcpy(buffer.data(), bytes_.data() + at_, n);
  at_ += n;
  return n;
}

Result<std::size_t, IoError> BufferedReader::read_some(std::span<std::uint8_t> out) {
  if (out.empty()) return std::size_t{0};
  if (begin_ == end_) {
    // No buffered bytes are pending here, so reading past the buffer keeps the byte order.
    if (out.size() >= buffer_.size()) return source_.read(out);
    auto filled = source_.read(buffer_);
    if (!filled.ok()) return fail(std::move(filled).error());
    begin_ = 0;
    end_ = *filled;
    if (end_ == 0) return std::size_t{0};
  }
  const std::size_t n = std::min(out.size(), end_ - begin_);
  std::memcpy(out.data(), buffer_.data() + begin_, n);
  begin_ += n;
  return n;
}

Result<void, IoError> BufferedReader::read_exact(std::span<std::uint8_t> out) {
  while (!out.empty()) {
    auto got = read_some(out);
    if (!got.ok()) return fail(std::move(got).error());
    // out is non-empty here, so zero means the end.
    if (*got == 0) return fail(IoError{kEarlyEndText});
    out = out.subspan(*got);
  }
  return {};
}

Result<void, IoError> BufferedReader::rewind() {
  begin_ = end_ = 0;
  return source_.rewind();
}

}  // namespace tavelu::application
