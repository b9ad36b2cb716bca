#include "engine/forms/journal_sink.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <deque>

#include "common/parallel_work.h"

namespace tavelu::engine {

struct JournalSink::Stream {
  Stream() = default;
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  ~Stream() {
    if (ready) deflateEnd(&deflater);
  }

  // zlib's state points back at this very z_stream: it never moves.
  z_stream deflater{};
  std::array<std::uint8_t, 32768> buffer{};
  bool ready = false;
  // The first block's stream has been flushed; later text goes to blocks.
  bool first_block_ended = false;
};

std::unique_ptr<JournalSink::Stream>& JournalSink::kept_stream() {
  thread_local std::unique_ptr<Stream> kept;
  return kept;
}

namespace {

struct Block {
  std::string text;
  std::vector<std::uint8_t> out;
  bool last = false;
  bool ok = false;
  std::atomic<bool> done{false};
};

// One block as a stream of its own, whole in one call.
void compress_block(Block& block) {
  z_stream z{};
  if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
  block.out.resize(deflateBound(&z, static_cast<uLong>(block.text.size())) + 64);
  z.next_in = reinterpret_cast<const Bytef*>(block.text.data());
  z.avail_in = static_cast<uInt>(block.text.size());
  const int flush = block.last ? Z_FINISH : Z_SYNC_FLUSH;
  std::size_t produced = 0;
  for (;;) {
    z.next_out = block.out.data() + produced;
    z.avail_out = static_cast<uInt>(block.out.size() - produced);
    const int result = deflate(&z, flush);
    produced = block.out.size() - z.avail_out;
    if (result == Z_STREAM_ERROR) break;
    if (block.last ? result == Z_STREAM_END : z.avail_in == 0 && z.avail_out != 0) {
      block.ok = true;
      break;
    }
    block.out.resize(block.out.size() * 2);
  }
  deflateEnd(&z);
  block.out.resize(produced);
  block.text = std::string();
}

void compress_and_signal(Block& block) {
  compress_block(block);
  block.done.store(true, std::memory_order_release);
  block.done.notify_one();
}

}  // namespace

struct JournalSink::Blocks {
  std::string filling;
  std::deque<std::unique_ptr<Block>> handed_over;
  // Last, so that it waits for its pieces before the blocks go.
  WorkGroup group;
};

JournalSink::JournalSink(std::uint64_t bound) : blocks_(std::make_unique<Blocks>()), bound_(bound) {
  // A reset stream compresses as a fresh one does.
  std::unique_ptr<Stream>& kept = kept_stream();
  if (kept != nullptr && deflateReset(&kept->deflater) == Z_OK) {
    stream_ = std::move(kept);
    stream_->first_block_ended = false;
    return;
  }
  kept.reset();
  stream_ = std::make_unique<Stream>();
  stream_->ready = deflateInit2(&stream_->deflater, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
}

JournalSink::~JournalSink() {
  // Only a sound stream is kept; a sink made while another is open makes its own.
  if (stream_->ready && kept_stream() == nullptr) kept_stream() = std::move(stream_);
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
  if (stream_->first_block_ended) {
    count_ += bytes.size();
    return take_into_blocks(bytes, error);
  }
  if (count_ + bytes.size() > kJournalDeflateBlockBytes) {
    // The first block fills up and text follows it.
    const std::size_t head = static_cast<std::size_t>(kJournalDeflateBlockBytes - count_);
    if (head > 0 && !write(bytes.substr(0, head), error)) return false;
    if (!end_first_block(Z_SYNC_FLUSH, error)) return false;
    count_ += bytes.size() - head;
    return take_into_blocks(bytes.substr(head), error);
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

bool JournalSink::compress_gathered(json::Error& error) {
  if (!stream_->ready || stream_->first_block_ended || pending_.empty()) return true;
  if (!compress(pending_, error)) return false;
  pending_.clear();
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
  if (stream_->first_block_ended) {
    hand_over_block(true);
    return collect_blocks(error);
  }
  return end_first_block(Z_FINISH, error);
}

bool JournalSink::end_first_block(int flush, json::Error& error) {
  if (!pending_.empty()) {
    if (!compress(pending_, error)) return false;
    pending_.clear();
  }
  z_stream& z = stream_->deflater;
  z.next_in = nullptr;
  z.avail_in = 0;
  stream_->first_block_ended = true;
  for (;;) {
    if (!pump(flush, error)) return false;
    if (z.avail_out != 0) return true;  // everything taken has come out
  }
}

bool JournalSink::take_into_blocks(std::string_view bytes, json::Error& error) {
  std::string& filling = blocks_->filling;
  while (!bytes.empty()) {
    // A full block is handed over once more text shows it is not the last.
    if (filling.size() == kJournalDeflateBlockBytes) {
      hand_over_block(false);
      if (!collect_blocks(error, 2 * parallel_width())) return false;
    }
    if (filling.capacity() < kJournalDeflateBlockBytes) filling.reserve(kJournalDeflateBlockBytes);
    const std::size_t take = std::min(bytes.size(), kJournalDeflateBlockBytes - filling.size());
    filling.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
  }
  return true;
}

void JournalSink::hand_over_block(bool last) {
  auto block = std::make_unique<Block>();
  block->text = std::move(blocks_->filling);
  blocks_->filling = std::string();
  block->last = last;
  Block* piece = block.get();
  blocks_->handed_over.push_back(std::move(block));
  blocks_->group.run([piece] { compress_and_signal(*piece); });
}

bool JournalSink::collect_blocks(json::Error& error, std::size_t keep) {
  auto& handed_over = blocks_->handed_over;
  while (!handed_over.empty()) {
    Block& block = *handed_over.front();
    // Finished blocks are taken as they come; a running one is waited for
    // only while more than `keep` are out.
    if (!block.done.load(std::memory_order_acquire)) {
      if (handed_over.size() <= keep) return true;
      block.done.wait(false, std::memory_order_acquire);
    }
    if (!block.ok) {
      error = json::Error{"failed to write whole buffer", 0, 0};
      return false;
    }
    compressed_.insert(compressed_.end(), block.out.begin(), block.out.end());
    handed_over.pop_front();
  }
  return true;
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
