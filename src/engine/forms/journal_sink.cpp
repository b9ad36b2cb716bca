#include "engine/forms/journal_sink.h"

#define ZLIB_CONST
#include <zlib.h>

#include <array>
#include <cmath>

namespace tavelu::engine {

struct JournalSink::Stream {
  z_stream deflater{};
  std::array<std::uint8_t, 32768> buffer{};
  bool ready = false;
};

JournalSink::JournalSink(std::uint64_t bound) : stream_(std::make_unique<Stream>()), bound_(bound) {
  stream_->ready = deflateInit2(&stream_->deflater, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
}

JournalSink::~JournalSink() {
  if (stream_->ready) deflateEnd(&stream_->deflater);
}

namespace {
constexpr std::size_t kGatherBytes = 16384;
}  // namespace

bool JournalSink::write(std::string_view bytes, json::Error& error) {
  const std::uint64_t room = count_ >= bound_ ? 0 : bound_ - count_;
  if (bytes.size() > room) {
    error = json::Error{"Replay entry exceeds the encoding limit", 0, 0};
    return false;
  }
  if (bytes.empty()) return true;
  if (!stream_->ready) {
    error = json::Error{"failed to write whole buffer", 0, 0};
    return false;
  }
  if (pending_.size() + bytes.size() <= kGatherBytes) {
    pending_.append(bytes);
    count_ += bytes.size();
    return true;
  }
  if (!pending_.empty()) {
    if (!compress(pending_, error)) return false;
    pending_.clear();
  }
  if (bytes.size() < kGatherBytes) {
    pending_.append(bytes);
    count_ += bytes.size();
    return true;
  }
  if (!compress(bytes, error)) return false;
  count_ += bytes.size();
  return true;
}

bool JournalSink::compress(std::string_view bytes, json::Error& error) {
  z_stream& z = stream_->deflater;
  z.next_in = reinterpret_cast<const Bytef*>(bytes.data());
  z.avail_in = static_cast<uInt>(bytes.size());
  while (z.avail_in > 0) {
    const uInt before = z.avail_in;
    if (!pump(Z_NO_FLUSH, error)) return false;
    if (z.avail_in == before && z.avail_out != 0) {
      error = json::Error{"failed to write whole buffer", 0, 0};
      return false;
    }
  }
  return true;
}

bool JournalSink::pump(int flush, json::Error& error) {
  z_stream& z = stream_->deflater;
  z.next_out = stream_->buffer.data();
  z.avail_out = static_cast<uInt>(stream_->buffer.size());
  const int result = deflate(&z, flush);
  if (result == Z_STREAM_ERROR) {
    error = json::Error{"failed to write whole buffer", 0, 0};
    return false;
  }
  compressed_.insert(compressed_.end(), stream_->buffer.data(),
                     stream_->buffer.data() + (stream_->buffer.size() - z.avail_out));
  return true;
}

bool JournalSink::finish(json::Error& error) {
  if (!stream_->ready) {
    error = json::Error{"failed to write whole buffer", 0, 0};
    return false;
  }
  if (!pending_.empty()) {
    if (!compress(pending_, error)) return false;
    pending_.clear();
  }
  z_stream& z = stream_->deflater;
  z.next_in = nullptr;
  z.avail_in = 0;
  for (;;) {
    if (!pump(Z_FINISH, error)) return false;
    if (z.avail_out != 0) return true;  // the stream has ended
  }
}

bool write_journal_kind_tag(json::TextEmitter<JournalSink>& entry, std::string_view name) {
  return entry.key("kind") && entry.string(name);
}

bool write_journal_optional_f32_field(json::TextEmitter<JournalSink>& entry, const char (&key)[7],
                                      std::optional<float> value) {
  if (!entry.key(std::string_view(key, 6))) return false;
  return value && std::isfinite(*value) ? entry.f32(*value) : entry.null();
}

bool write_journal_reuse_field(json::TextEmitter<JournalSink>& entry, std::uint64_t reuse) {
  return entry.key("reuse") && entry.unsigned_integer(reuse);
}

}  // namespace tavelu::engine
